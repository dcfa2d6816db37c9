// The store-backed read commands through the real command table and a real SQLite file:
// replies, argument texts, and the poisoned capture-status lock.
#include "shell/commands/clip_read_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/fake/fake_platform.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/save_clip.h"
#include "support/temp_folder.h"

namespace tavrinel::shell::commands {
namespace {

class ClipReadCommandsTest : public ::testing::Test {
  protected:
    ClipReadCommandsTest() {
        fake_.app.set_invoke_handler([this](platform::InvokeRequest request) {
            dispatch_invoke(platform_, table_, std::move(request));
        });
        db_path_ = folder_.path() / "tavrinel.db";
        EXPECT_TRUE(store::init_clip_database(db_path_).ok());
        fake_.app.states().manage(std::make_shared<AppState>(
            db_path_, new_shared_clipboard(), new_suppressed_hash(),
            CaptureStatus{"Live clipboard monitor", "Imported 0 item(s).", 3}));
    }

    std::int64_t save_text(const std::string& text) {
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt,
                                           std::string("2024-05-01 10:00:00"));
        EXPECT_TRUE(clip.has_value());
        auto saved = store::save_captured_clip(db_path_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return (*saved)->id;
    }

    nlohmann::ordered_json call(const std::string& command, const std::string& args) {
        auto outcome = fake_.app.invoke_and_wait(command, args);
        EXPECT_TRUE(outcome.ok) << outcome.payload;
        return nlohmann::ordered_json::parse(outcome.payload);
    }

    test::TempFolder folder_;
    std::filesystem::path db_path_;
    platform::fake::FakePlatform fake_;
    platform::Platform platform_ = fake_.platform();
    std::vector<Command> table_ = command_table();
};

TEST_F(ClipReadCommandsTest, BackendStatusReportsCountAndCaptureStatusInOrder) {
    save_text("first");
    save_text("second");
    auto outcome = fake_.app.invoke_and_wait("get_backend_status", R"({"unused":true})");
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    nlohmann::ordered_json expected = {
        {"databasePath", db_path_.string()},        {"totalClips", 2},
        {"listenerMode", "Live clipboard monitor"}, {"pollIntervalMs", 450},
        {"historyStatus", "Imported 0 item(s)."},   {"importedHistoryItems", 3}};
    EXPECT_EQ(outcome.payload, expected.dump());
}

TEST_F(ClipReadCommandsTest, ListAndDetailComeFromTheStore) {
    save_text("alpha words");
    std::int64_t beta = save_text("beta words");

    auto all = call("list_clips", "{}");
    ASSERT_EQ(all.size(), 2u);
    auto searched = call("list_clips", R"({"search":"beta","limit":null})");
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0]["id"], beta);
    EXPECT_EQ(call("list_clips", R"({"limit":1})").size(), 1u);

    auto detail = call("get_clip_detail", "{\"id\":" + std::to_string(beta) + "}");
    EXPECT_EQ(detail["fullText"], "beta words");
}

TEST_F(ClipReadCommandsTest, ArgumentErrorsNameTheKeyAndCommand) {
    struct Case {
        const char* command;
        const char* args;
        const char* prefix;
    } cases[] = {
        {"get_clip_detail", "{}", "command get_clip_detail missing required key id"},
        {"get_clip_detail", R"({"id":"7"})", "invalid args `id` for command `get_clip_detail`: "},
        {"list_clips", R"({"limit":-1})", "invalid args `limit` for command `list_clips`: "},
        {"list_clips", R"({"search":3})", "invalid args `search` for command `list_clips`: "},
        {"List_Clips", "{}", "Command List_Clips not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        auto outcome = fake_.app.invoke_and_wait(c.command, c.args);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.payload.rfind(c.prefix, 0), 0u) << outcome.payload;
    }
}

TEST_F(ClipReadCommandsTest, PoisonedCaptureStatusFailsBackendStatus) {
    auto state = fake_.app.states().find<AppState>();
    EXPECT_THROW(
        {
            auto held = state->capture_status.lock();
            ASSERT_TRUE(held.ok());
            throw std::runtime_error("failed while holding the status");
        },
        std::runtime_error);
    auto outcome = fake_.app.invoke_and_wait("get_backend_status", "{}");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "A shared application lock was poisoned.");
}

}  // namespace
}  // namespace tavrinel::shell::commands

namespace tavrinel::shell::commands {
namespace {

// "activate_clip" is served by the table and writes through the state's clipboard lock.
TEST_F(ClipReadCommandsTest, ActivateClipWritesTheStoredTextAndSuppressesIt) {
    std::int64_t id = save_text("restore me");
    auto outcome =
        fake_.app.invoke_and_wait("activate_clip", "{\"id\":" + std::to_string(id) + "}");
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_EQ(outcome.payload, "\"Text copied back to the clipboard.\"");
    EXPECT_EQ(fake_.clipboard.content().text, "restore me");

    auto state = fake_.app.states().find<AppState>();
    ASSERT_TRUE(state);
    auto suppressed = state->suppressed_hash->lock();
    ASSERT_TRUE(suppressed.ok());
    EXPECT_TRUE((**suppressed).has_value());
}

TEST_F(ClipReadCommandsTest, ActivateClipArgumentAndStoreErrors) {
    auto missing = fake_.app.invoke_and_wait("activate_clip", "{}");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.payload, "command activate_clip missing required key id");
    auto unknown = fake_.app.invoke_and_wait("activate_clip", R"({"id":999})");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.payload, "Query returned no rows");
}

}  // namespace
}  // namespace tavrinel::shell::commands
