// The clip management commands through the command table on the fake platform and a real
// database: copying a text value, deleting, starring, clearing (with the clipboard and the system
// history), exporting one clip and importing the system history again, with their exact replies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/image_codec.h"
#include "shell/command_test_fixture.h"
#include "store/clip_edits.h"
#include "store/clip_queries.h"

namespace tavrinel::shell::commands {
namespace {

// No constructor is given, so the fixture's default capture status applies; the failing-store test
// expects its history status to stay "Started.".
class ClipCommandsTest : public CommandTest {
  protected:
    // The count result is dereferenced without a check, so a store failure here is not reported as
    // a clean test failure.
    std::int64_t clip_count() { return *store::count_clips(db_path_); }
    // std::nullopt means the clipboard holds no text; the clear-history cases use has_value to
    // tell a reset clipboard from a kept one.
    std::optional<std::string> clipboard_text() { return fake_.clipboard.content().text; }
    // Reads the whole file as bytes. A missing file yields an empty string, because the stream
    // never opens and the iterator range is empty.
    std::string file_bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A 2 by 1 image with eight pixel values, four per pixel. The saved clip is marked as copied
    // from "Editor".
    std::int64_t save_image() {
        DecodedImage image;
        image.width = 2;
        image.height = 1;
        image.pixels = {1, 2, 3, 255, 4, 5, 6, 255};
        auto clip = store::build_image_clip(image, std::nullopt, std::nullopt);
        EXPECT_TRUE(clip.ok());
        clip->copied_from_app = "Editor";
        auto saved = store::save_captured_clip(db_path_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        // save_captured_clip can succeed without storing a row, which is why the optional inside
        // was checked before the id is read.
        return (*saved)->id;
    }
};

// The text is kept exactly, with leading spaces and the trailing newline. The database starts
// empty, so the first row gets id 1.
TEST_F(ClipCommandsTest, CopyTextValuePutsTheTextAsGivenOnTheClipboardAndStoresIt) {
    EXPECT_EQ(reply("copy_text_value", {{"text", "  /home/user/notes.txt \n"}}),
              "Path copied to the clipboard and saved in Tavrinel.");
    EXPECT_EQ(clipboard_text(), "  /home/user/notes.txt \n");
    auto stored = store::load_clip_by_id(db_path_, 1);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(std::string(stored->raw_data.begin(), stored->raw_data.end()),
              "  /home/user/notes.txt \n");
    EXPECT_EQ(stored->content_type, "text");
    EXPECT_EQ(stored->copied_from_app, std::nullopt);
    // The suppressed hash is set to the stored clip's own content hash.
    EXPECT_EQ(suppressed_hash(), stored->content_hash);
    const auto added = event_payloads("clip-added");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(Json::parse(added[0])["id"], 1);

    // A link is stored as one; the monitor reads it back typed "url", so that is the hash.
    reply("copy_text_value", {{"text", "https://example.org/page"}});
    auto link = store::load_clip_by_id(db_path_, 2);
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(link->content_type, "url");
    const std::string text = "https://example.org/page";
    // The expected hash is built from the type "url", the raw text bytes and no third part. This
    // matches the stored link rather than a plain-text hash of the same words.
    EXPECT_EQ(suppressed_hash(),
              store::compute_content_hash(
                  "url",
                  std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                text.size()),
                  std::nullopt));
}

// Four refusals in sequence. None of them may change the clipboard, set a suppressed hash, store a
// clip or emit clip-added.
TEST_F(ClipCommandsTest, CopyTextValueRefusalsAndFailures) {
    fake_.clipboard.set_content(platform::fake::FakeClipboardContent::of_text("before"));
    // Spaces, a tab and an ideographic space all count as nothing to copy.
    EXPECT_EQ(error("copy_text_value", {{"text", " \t\u3000 "}}), "There is nothing to copy yet.");
    EXPECT_EQ(clipboard_text(), "before");
    EXPECT_EQ(suppressed_hash(), std::nullopt);

    // A failing clipboard write passes its own text through. The failure is cleared afterwards so
    // the poisoned-lock case is tested on its own.
    fake_.log.set_failure("clipboard.write_text", "clipboard refused");
    EXPECT_EQ(error("copy_text_value", {{"text", "words"}}), "clipboard refused");
    EXPECT_EQ(suppressed_hash(), std::nullopt);
    fake_.log.clear_failure("clipboard.write_text");

    poison(*state_->clipboard_lock);
    EXPECT_EQ(error("copy_text_value", {{"text", "words"}}),
              "A shared application lock was poisoned.");
    EXPECT_EQ(suppressed_hash(), std::nullopt);
    EXPECT_EQ(clipboard_text(), "before");
    EXPECT_EQ(clip_count(), 0);
    EXPECT_TRUE(event_payloads("clip-added").empty());

    EXPECT_EQ(error("copy_text_value", Json::object()),
              "command copy_text_value missing required key text");
}

// save_text with true stores a sensitive clip, yet deleting it is allowed. A second delete of the
// same id reports that the clip is gone.
TEST_F(ClipCommandsTest, DeleteClipOnceThenItNoLongerExists) {
    const std::int64_t kept = save_text("kept");
    const std::int64_t locked = save_text("secret-token", true);
    EXPECT_EQ(reply("delete_clip", {{"id", locked}}), "Clip deleted from Tavrinel history.");
    EXPECT_EQ(error("delete_clip", {{"id", locked}}), "That clip no longer exists.");
    EXPECT_EQ(error("delete_clip", Json::object()), "command delete_clip missing required key id");
    EXPECT_EQ(clip_count(), 1);
    EXPECT_TRUE(store::load_clip_by_id(db_path_, kept).ok());
}

// set_favorite replies null even for an id that does not exist (id + 5), and it leaves the real
// clip unchanged.
TEST_F(ClipCommandsTest, SetFavoriteRepliesNullAlsoForAnUnknownId) {
    const std::int64_t id = save_text("star me");
    EXPECT_EQ(reply("set_favorite", {{"id", id}, {"isFavorite", true}}), nullptr);
    EXPECT_TRUE(store::load_clip_by_id(db_path_, id)->is_favorite);
    EXPECT_EQ(reply("set_favorite", {{"id", id + 5}, {"isFavorite", false}}), nullptr);
    EXPECT_TRUE(store::load_clip_by_id(db_path_, id)->is_favorite);
    EXPECT_EQ(reply("set_favorite", {{"id", id}, {"isFavorite", false}}), nullptr);
    EXPECT_FALSE(store::load_clip_by_id(db_path_, id)->is_favorite);
    const std::string text = error("set_favorite", {{"id", id}, {"isFavorite", nullptr}});
    // rfind with position 0 checks that the text starts with the prefix; the rest of the parse
    // message is not fixed.
    EXPECT_EQ(text.rfind("invalid args `isFavorite` for command `set_favorite`: ", 0), 0u) << text;
}

// The reply text combines three outcomes: the system history clear result, the clipboard clear,
// and the clipboard lock. A failing system clear reads like "not cleared" plus one stderr line,
// and a poisoned lock reads like a failed clipboard clear.
TEST_F(ClipCommandsTest, ClearClipHistoryRepliesWhatWasCleared) {
    enum class System { Cleared, NotCleared, Fails };
    struct Case {
        System system;
        bool clipboard_fails;
        bool lock_poisoned;
        std::string reply;
    };
    const Case cases[] = {
        {System::Cleared, false, false,
         "Tavrinel history, the current clipboard, and Windows clipboard history were cleared."},
        {System::NotCleared, false, false,
         "Tavrinel history was cleared and the current clipboard was reset."},
        {System::Cleared, true, false,
         "Tavrinel history was cleared and Windows clipboard history was cleared."},
        {System::NotCleared, true, false, "Tavrinel history was cleared."},
        {System::Fails, false, false,
         "Tavrinel history was cleared and the current clipboard was reset."},
        {System::Fails, true, false, "Tavrinel history was cleared."},
        {System::Cleared, false, true,
         "Tavrinel history was cleared and Windows clipboard history was cleared."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        auto state = state_;
        // A fresh clipboard lock per case keeps one case's poisoning from carrying into the next.
        // The capture status and suppressed hash are then set to non-default values so their reset
        // is visible.
        state->clipboard_lock = new_shared_clipboard();
        **state->capture_status.lock() =
            CaptureStatus{"Live clipboard monitor", "Imported 3 item(s).", 3};
        **state->suppressed_hash->lock() = "0123456789abcdef";
        save_text("one");
        save_text("two");
        fake_.clipboard.set_content(platform::fake::FakeClipboardContent::of_text("current"));
        // For System::Fails the clear result is false and the call also fails outright.
        fake_.system_history.set_clear_history_result(c.system == System::Cleared);
        if (c.system == System::Fails)
            fake_.log.set_failure("history.clear_clipboard", "system refused");
        if (c.clipboard_fails)
            fake_.log.set_failure("clipboard.clear", "clipboard refused");
        if (c.lock_poisoned)
            poison(*state->clipboard_lock);

        // Stderr is captured because the only trace of a failed system clear is the logged line
        // checked below.
        testing::internal::CaptureStderr();
        const Json answer = reply("clear_clip_history");
        const std::string errors = testing::internal::GetCapturedStderr();
        // Failures are cleared straight after the call so the checks and the next case see a
        // normal platform.
        fake_.log.clear_failure("history.clear_clipboard");
        fake_.log.clear_failure("clipboard.clear");

        EXPECT_EQ(answer, c.reply);
        EXPECT_EQ(clip_count(), 0);
        EXPECT_EQ(suppressed_hash(), std::nullopt);
        // The clipboard still has text only when its clear failed or its lock was poisoned.
        EXPECT_EQ(clipboard_text().has_value(), c.clipboard_fails || c.lock_poisoned);
        EXPECT_EQ(errors,
                  c.system == System::Fails
                      ? "Failed to fully clear the Windows clipboard state: system refused\n"
                      : "");
        const CaptureStatus status = capture_status();
        EXPECT_EQ(status.history_status, c.reply);
        // The imported count drops to 0 while the listener mode is kept.
        EXPECT_EQ(status.imported_history_items, 0u);
        EXPECT_EQ(status.listener_mode, "Live clipboard monitor");
        // Ids start again at 1.
        EXPECT_EQ(save_text("after"), 1);
        // Clearing the store directly lets the next case start empty, with ids from 1 again.
        ASSERT_TRUE(store::clear_clip_history(db_path_).ok());
    }
}

// A trigger aborts every delete on clips, so the store clear fails with the trigger's own message.
// The clipboard, the system history and the status are then left untouched, which shows the store
// is cleared first.
TEST_F(ClipCommandsTest, ClearClipHistoryOnAFailingStoreClearsNothingElse) {
    save_text("stays");
    fake_.clipboard.set_content(platform::fake::FakeClipboardContent::of_text("current"));
    auto connection = store::open_clip_database(db_path_);
    ASSERT_TRUE(connection
                    ->execute("CREATE TRIGGER refuse BEFORE DELETE ON clips BEGIN "
                              "SELECT RAISE(ABORT, 'deleting is refused'); END")
                    .ok());
    EXPECT_EQ(error("clear_clip_history"), "deleting is refused");
    EXPECT_EQ(clip_count(), 1);
    EXPECT_EQ(clipboard_text(), "current");
    EXPECT_FALSE(fake_.log.contains("history.clear_history"));
    EXPECT_EQ(capture_status().history_status, "Started.");
}

// One plain text, one with an HTML form and one image are exported into folders that do not yet
// exist. Each export replies with the destination path.
TEST_F(ClipCommandsTest, ExportClipWritesExactlyTheStoredContent) {
    const std::int64_t text = save_text("plain words\nsecond line");
    const std::int64_t rich = save_text("bold words", false, std::string("<b>bold</b> words"));
    const std::int64_t image = save_image();
    const auto folder = data_folder_ / "exports" / "not" / "yet";
    struct Case {
        std::int64_t id;
        std::string name;
    };
    for (const Case& c : {Case{text, "a.txt"}, Case{rich, "b.txt"}, Case{image, "c.png"}}) {
        const std::string destination = (folder / c.name).string();
        EXPECT_EQ(reply("export_clip", {{"id", c.id}, {"destinationPath", destination}}),
                  destination);
        const auto stored = store::load_clip_by_id(db_path_, c.id);
        EXPECT_EQ(file_bytes(destination),
                  std::string(stored->raw_data.begin(), stored->raw_data.end()));
    }
    // The rich clip writes its plain text, not the HTML form.
    EXPECT_EQ(file_bytes(folder / "b.txt"), "bold words");
    // Bytes 1 to 3 of a PNG file spell "PNG", which shows the image is written as encoded PNG
    // data.
    EXPECT_EQ(file_bytes(folder / "c.png").substr(1, 3), "PNG");

    // The file is replaced, not appended to.
    reply("export_clip", {{"id", rich}, {"destinationPath", (folder / "a.txt").string()}});
    EXPECT_EQ(file_bytes(folder / "a.txt"), "bold words");
}

// A sensitive clip, an unknown id (the store's own text) and a row whose stored bytes cannot be
// exported are all refused. None of them may create the destination folders.
TEST_F(ClipCommandsTest, ExportClipRefusalsCreateNothing) {
    const std::int64_t locked = save_text("secret-token", true);
    const auto nowhere = data_folder_ / "never" / "made" / "x.txt";
    EXPECT_EQ(error("export_clip", {{"id", locked}, {"destinationPath", nowhere.string()}}),
              "Unlock this sensitive clip before saving it.");
    EXPECT_EQ(error("export_clip", {{"id", 999}, {"destinationPath", nowhere.string()}}),
              "Query returned no rows");

    // The row goes in through raw SQL, bypassing the clip builders. Only a non-empty error is
    // checked for it.
    auto connection = store::open_clip_database(db_path_);
    ASSERT_TRUE(connection
                    ->execute("INSERT INTO clips (content_type, text_preview, raw_data, "
                              "content_hash) VALUES ('text', 'bad', X'66FF6F', 'h')")
                    .ok());
    const std::string invalid = error("export_clip", {{"id", connection->last_insert_rowid()},
                                                      {"destinationPath", nowhere.string()}});
    EXPECT_FALSE(invalid.empty());
    EXPECT_FALSE(std::filesystem::exists(data_folder_ / "never"));
}

// A link as the destination is followed and its target written, the link kept; a destination
// that is not a regular file (at the end of a link too) is refused and left as it is.
TEST_F(ClipCommandsTest, ExportClipWritesALinksTargetAndRefusesWhatIsNotARegularFile) {
    namespace fs = std::filesystem;
    // The setup holds a link to an existing file, a dangling link, a folder, a named pipe and a
    // link to that pipe.
    const std::int64_t plain = save_text("plain");
    const fs::path folder = data_folder_ / "exports";
    fs::create_directories(folder / "a-folder");
    std::ofstream(folder / "target.txt") << "older";
    fs::create_symlink("target.txt", folder / "link.txt");
    fs::create_symlink("new.txt", folder / "dangling.txt");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", folder / "link-to-fifo");

    // The reply is the path as given, not the link's target. Writing through link.txt replaces
    // "older" in target.txt, and the dangling link gets new.txt created.
    EXPECT_EQ(
        reply("export_clip", {{"id", plain}, {"destinationPath", (folder / "link.txt").string()}}),
        (folder / "link.txt").string());
    EXPECT_EQ(reply("export_clip",
                    {{"id", plain}, {"destinationPath", (folder / "dangling.txt").string()}}),
              (folder / "dangling.txt").string());
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.txt"));
    EXPECT_EQ(file_bytes(folder / "target.txt"), "plain");
    EXPECT_EQ(file_bytes(folder / "new.txt"), "plain");

    struct Refused {
        const char* name;
        const char* error;
    };
    for (const Refused& refused :
         {Refused{"a-folder", "The destination is a folder, not a regular file."},
          Refused{"fifo", "The destination is a named pipe, not a regular file."},
          Refused{"link-to-fifo", "The destination is a named pipe, not a regular file."}}) {
        SCOPED_TRACE(refused.name);
        // The entry's own type is recorded without following links, so the check after the call
        // sees that a link or a pipe was left as it was.
        const auto before = fs::symlink_status(folder / refused.name).type();
        EXPECT_EQ(error("export_clip",
                        {{"id", plain}, {"destinationPath", (folder / refused.name).string()}}),
                  refused.error);
        EXPECT_EQ(fs::symlink_status(folder / refused.name).type(), before);
    }
    // The pipe still exists and the folder stays empty, so nothing was written into or in place of
    // either.
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
    EXPECT_TRUE(fs::is_empty(folder / "a-folder"));
}

// One text item comes from the system history while one clip already exists, so totalClips is 2
// after the import.
TEST_F(ClipCommandsTest, RefreshWindowsHistoryImportsAndSetsTheStatus) {
    platform::SystemHistoryItem item;
    item.id = "item-1";
    item.kind = platform::SystemHistoryContent::Text;
    item.text = "from the system history";
    item.universal_time = 133000000000000000;
    fake_.system_history.set_listing({platform::kHistoryStatusSuccess, {item}});
    save_text("already here");

    // The dumped string fixes both the values and the key order of the reply.
    EXPECT_EQ(reply("refresh_windows_history").dump(),
              R"({"importedCount":1,"historyStatus":"Imported 1 item(s) from Windows clipboard )"
              R"(history.","totalClips":2})");
    // A successful import switches the listener mode and records the imported count.
    auto status = reply("get_backend_status");
    EXPECT_EQ(status["listenerMode"], "Windows history import + live clipboard monitor");
    EXPECT_EQ(status["historyStatus"], "Imported 1 item(s) from Windows clipboard history.");
    EXPECT_EQ(status["importedHistoryItems"], 1);
    EXPECT_EQ(status["pollIntervalMs"], 450);

    // A failed import leaves the status as it was.
    fake_.log.set_failure("history.list_items", "history refused");
    EXPECT_EQ(error("refresh_windows_history"), "history refused");
    auto after = reply("get_backend_status");
    EXPECT_EQ(after["listenerMode"], status["listenerMode"]);
    EXPECT_EQ(after["historyStatus"], status["historyStatus"]);

    // The history turned off: a status report, not a failure.
    fake_.log.clear_failure("history.list_items");
    // A disabled history still replies successfully, with zero items, and sets the listener mode
    // back to the live monitor alone.
    fake_.system_history.set_listing({platform::kHistoryStatusDisabled, {}});
    const Json disabled = reply("refresh_windows_history");
    EXPECT_EQ(disabled["importedCount"], 0);
    EXPECT_EQ(reply("get_backend_status")["listenerMode"], "Live clipboard monitor");
}

}  // namespace
}  // namespace tavrinel::shell::commands
