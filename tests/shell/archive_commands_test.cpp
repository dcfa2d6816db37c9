// The two archive commands through the real command table and dispatcher: async entries,
// replies in their key order, argument texts, the job's texts, the history status line and the
// poisoned capture-status lock.
#include "shell/commands/archive_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "shell/command_test_fixture.h"
#include "store/clip_records.h"
#include "store/save_clip.h"

namespace tavrinel::shell::commands {
namespace {

class ArchiveCommandsTest : public CommandTest {
  protected:
    ArchiveCommandsTest() : CommandTest({"Live clipboard monitor", "Imported 0 item(s).", 0}) {}

    // A text clip with a fixed time.
    void save_text(const std::string& text) {
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt,
                                           std::string("2024-05-01 10:00:00"));
        ASSERT_TRUE(store::save_captured_clip(db_path_, *clip, false).ok());
    }

    std::string args(const char* key, const std::filesystem::path& path) {
        return nlohmann::json{{key, path.string()}}.dump();
    }
};

// Each command is looked up by name in the real table, and the ASSERT_NE stops the loop before an
// entry at end() is dereferenced; both must be registered as RunMode::Async.
TEST_F(ArchiveCommandsTest, BothCommandsAreAsync) {
    for (const char* name : {"export_history_archive", "import_history_archive"}) {
        auto entry = std::find_if(table_.begin(), table_.end(),
                                  [&](const Command& command) { return command.name == name; });
        ASSERT_NE(entry, table_.end()) << name;
        EXPECT_EQ(entry->mode, RunMode::Async) << name;
    }
}

// Two clips go out to one archive and come back from it. The import payload still reports
// totalClips 2, so re-importing clips that already exist adds no rows.
TEST_F(ArchiveCommandsTest, ExportThenImportReplyInTheirKeyOrderAndSetTheHistoryStatus) {
    save_text("one");
    save_text("two");
    // No backups folder is made before the export, yet the archive file must exist once it has
    // run.
    const auto archive = data_folder_ / "backups" / "all.json";
    auto exported =
        fake_.app.invoke_and_wait("export_history_archive", args("destinationPath", archive));
    ASSERT_TRUE(exported.ok) << exported.payload;
    // ordered_json keeps insertion order, so comparing dumped strings checks the key order of the
    // reply as well as its values.
    EXPECT_EQ(exported.payload,
              nlohmann::ordered_json({{"destinationPath", archive.string()},
                                      {"exportedCount", 2},
                                      {"message", "Exported 2 clip(s) to a backup file."}})
                  .dump());
    EXPECT_TRUE(std::filesystem::exists(archive));

    auto imported =
        fake_.app.invoke_and_wait("import_history_archive", args("sourcePath", archive));
    ASSERT_TRUE(imported.ok) << imported.payload;
    const std::string message =
        "Imported 2 clip(s) from backup and moved them to the top of history.";
    EXPECT_EQ(imported.payload, nlohmann::ordered_json(
                                    {{"importedCount", 2}, {"totalClips", 2}, {"message", message}})
                                    .dump());
    // The import's message must also become the history status that get_backend_status reports.
    // This status began as "Imported 0 item(s)." in the fixture.
    auto status = fake_.app.invoke_and_wait("get_backend_status", "{}");
    ASSERT_TRUE(status.ok);
    EXPECT_EQ(nlohmann::json::parse(status.payload)["historyStatus"], message);

    // Progress events may be several; only the last one has to carry the final import message.
    const auto events = fake_.app.emitted_named("history-archive-progress");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(nlohmann::json::parse(events.back().payload_json)["message"], message);
}

// Each case gives the exact rejection text. A missing archive yields the plain system error text
// with nothing added to it.
TEST_F(ArchiveCommandsTest, ArgumentsAndJobFailuresRejectTheCallWithTheirTexts) {
    struct Case {
        const char* command;
        std::string args;
        std::string error;
    };
    const Case cases[] = {
        {"export_history_archive", "{}",
         "command export_history_archive missing required key destinationPath"},
        {"export_history_archive", R"({"destinationPath":5})",
         "invalid args `destinationPath` for command `export_history_archive`: invalid type: "
         "integer `5`, expected a string"},
        {"import_history_archive", R"({"sourcePath":null})",
         "invalid args `sourcePath` for command `import_history_archive`: invalid type: null, "
         "expected a string"},
        {"import_history_archive", args("sourcePath", data_folder_ / "missing.json"),
         "No such file or directory"},
    };
    // The cases share one fixture but are independent calls; on failure the outcome payload is the
    // error text itself.
    for (const Case& c : cases) {
        auto outcome = fake_.app.invoke_and_wait(c.command, c.args);
        EXPECT_FALSE(outcome.ok) << c.args;
        EXPECT_EQ(outcome.payload, c.error);
    }
}

// The clip is exported first so the archive is valid, which leaves the poisoned lock as the only
// reason the import can fail.
TEST_F(ArchiveCommandsTest, PoisonedCaptureStatusFailsTheImport) {
    save_text("kept");
    const auto archive = data_folder_ / "all.json";
    ASSERT_TRUE(
        fake_.app.invoke_and_wait("export_history_archive", args("destinationPath", archive)).ok);
    auto state = fake_.app.states().find<AppState>();
    // Throwing while the capture-status guard is held poisons that lock; the import then fails
    // with the shared poisoned-lock text.
    EXPECT_THROW(
        {
            auto held = state->capture_status.lock();
            ASSERT_TRUE(held.ok());
            throw std::runtime_error("failed while holding the status");
        },
        std::runtime_error);
    auto outcome = fake_.app.invoke_and_wait("import_history_archive", args("sourcePath", archive));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "A shared application lock was poisoned.");
}

// Both exports target the same file. invoke returns without waiting, so the two run at once, and
// run_until drives the loop until both have answered.
TEST_F(ArchiveCommandsTest, TwoExportsAtOnceBothRunAndAnswer) {
    save_text("one");
    auto first = fake_.app.invoke("export_history_archive",
                                  args("destinationPath", data_folder_ / "a.json"));
    auto second = fake_.app.invoke("export_history_archive",
                                   args("destinationPath", data_folder_ / "a.json"));
    fake_.app.run_until([&] { return first->answered() && second->answered(); });
    EXPECT_TRUE(first->outcome().ok) << first->outcome().payload;
    EXPECT_TRUE(second->outcome().ok) << second->outcome().payload;
    // Each call must be answered exactly once, neither dropped nor answered twice.
    EXPECT_EQ(first->answer_count(), 1u);
    EXPECT_EQ(second->answer_count(), 1u);
}

}  // namespace
}  // namespace tavrinel::shell::commands
