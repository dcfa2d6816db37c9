// The three paste commands over a real clip database and the fake platform: rejections and
// what they leave behind, the reply texts, the typing limit, the joined paste's suppressed hash
// and the worker's keys.
#include "shell/commands/paste_commands.h"

#include <gtest/gtest.h>

#include <span>

#include "capture/clipboard_access.h"
#include "common/image_codec.h"
#include "platform/linux/posix_system_io.h"
#include "shell/command_test_fixture.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/window/window_modes.h"
#include "shell/window_test_fixture.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/save_clip.h"

namespace tavrinel::shell::commands {
namespace {

using window::apply_full_window_mode;
using window::WindowTest;

// Calls paste_clip, paste_multiple_clips and paste_text directly against a real clip database and
// the fake platform, then checks the reply or error text, what reached the fake clipboard and key
// sender, whether the window is visible and the suppressed hash. The fixture builds a fresh
// database and AppState, makes kTarget the foreground window and enters full window mode, then
// clears the call log. Keys are counted only after waiting for the paste worker to go idle, and
// the destructor waits the same way. The last test calls the same commands by name through the
// dispatcher and command table.
constexpr platform::WindowHandle kTarget = 0x42;
// Shared by the locked-clip rejections of paste_clip and paste_multiple_clips.
constexpr const char* kUnlockMessage = "Unlock this sensitive clip before copying or pasting it.";

class PasteCommandsTest : public WindowTest {
  protected:
    PasteCommandsTest() {
        const auto db = data_folder_ / "tavrinel.db";
        EXPECT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db).ok());
        // The commands take the database path and suppressed hash from this state, and
        // suppressed() reads the hash back from the same object.
        state_ = std::make_shared<AppState>(db, new_shared_clipboard(), new_suppressed_hash(),
                                            CaptureStatus{});
        fake_.desktop.add_window(kTarget);
        // The window was shown from the target application.
        fake_.desktop.set_foreground(kTarget);
        EXPECT_TRUE(apply_full_window_mode(platform_).ok());
        // Cleared after setup, so clipboard_written() and contains("window.hide") see only calls
        // made by the test itself.
        fake_.log.clear();
    }
    // Waits for any pending paste-worker turn so none is left queued when the fixture is
    // destroyed.
    ~PasteCommandsTest() override { paste_turns(platform_)->wait_until_idle(); }

    // Saves a text clip built as if read from the clipboard, locked on request, and returns its id
    // for the commands to use.
    std::int64_t save_text(const std::string& text, bool locked = false) {
        auto clip = store::build_clipboard_text_clip(text, std::nullopt);
        EXPECT_TRUE(clip.has_value());
        clip->is_locked = locked;
        auto saved = store::save_captured_clip(state_->db_path, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return (*saved)->id;
    }
    std::int64_t save_image() { return save_small_image(state_->db_path); }
    void set_direct_typing() {
        auto s = live_settings();
        s.text_insertion_mode = settings::TextInsertionMode::DirectTyping;
        set_live_settings(s);
    }
    // rfind at position 0 is a prefix test, so write_text and write_image both count as a
    // clipboard write.
    bool clipboard_written() {
        for (const auto& e : fake_.log.entries()) {
            if (e.rfind("clipboard.write", 0) == 0)
                return true;
        }
        return false;
    }
    std::optional<std::string> clipboard_text() { return fake_.clipboard.content().text; }
    // The lock yields a guard; the second dereference gives the stored optional, which is nullopt
    // when no hash is suppressed.
    std::optional<std::string> suppressed() { return **state_->suppressed_hash->lock(); }
    void wait_for_worker() { paste_turns(platform_)->wait_until_idle(); }

    std::shared_ptr<AppState> state_;
};

TEST_F(PasteCommandsTest, WithoutRememberedWindowClipCommandsRejectBeforeWriting) {
    const std::int64_t id = save_text("hello");
    // With no remembered window, both clip commands must reject before any clipboard write.
    set_previous_window(std::nullopt);
    auto clip = paste_clip(platform_, state_, id, std::nullopt, std::nullopt);
    ASSERT_FALSE(clip.ok());
    EXPECT_EQ(clip.error(), kNoPreviousAppMessage);
    auto multiple = paste_multiple_clips(platform_, state_, {id}, std::nullopt);
    ASSERT_FALSE(multiple.ok());
    EXPECT_EQ(multiple.error(), kNoPreviousAppMessage);
    EXPECT_FALSE(clipboard_written());

    // paste_text writes its text first, then rejects.
    auto text = paste_text(platform_, "typed elsewhere");
    ASSERT_FALSE(text.ok());
    // paste_text has its own wording, which differs from kNoPreviousAppMessage.
    EXPECT_EQ(text.error(), "No previous app is ready for paste yet.");
    EXPECT_EQ(clipboard_text(), "typed elsewhere");
    // The failed paste leaves the window shown.
    EXPECT_TRUE(window_state().visible);
}

TEST_F(PasteCommandsTest, ClosedTargetWindowIsReported) {
    const std::int64_t id = save_text("hello");
    // The window is still remembered but no longer exists, and this is caught before the clipboard
    // is written.
    fake_.desktop.remove_window(kTarget);
    auto clip = paste_clip(platform_, state_, id, std::nullopt, std::nullopt);
    ASSERT_FALSE(clip.ok());
    EXPECT_EQ(clip.error(), "The previous app window is no longer available for paste.");
    EXPECT_FALSE(clipboard_written());
}

TEST_F(PasteCommandsTest, ClipboardPasteWritesHidesAndSendsCtrlV) {
    const std::int64_t id = save_text("hello world");
    auto reply = paste_clip(platform_, state_, id, std::nullopt, std::nullopt);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(*reply, "Text pasted back into the previous app.");
    EXPECT_EQ(clipboard_text(), "hello world");
    EXPECT_FALSE(window_state().visible);
    // The window is already hidden when the call returns, but Ctrl+V goes through the worker, so
    // it is counted only after waiting.
    wait_for_worker();
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
    EXPECT_EQ(fake_.desktop.foreground_window(), kTarget);
}

TEST_F(PasteCommandsTest, ReplyTextsByWayAndContentType) {
    const std::int64_t link = save_text("https://example.org/a");
    const std::int64_t image = save_image();
    struct Case {
        std::int64_t id;
        std::optional<bool> plain;
        std::string reply;
    };
    // The third argument of paste_clip is true in every case, which keeps the window open between
    // cases; the plain flag selects the wording.
    const Case cases[] = {
        {link, std::nullopt, "Link pasted back into the previous app."},
        {link, true, "Link pasted as plain text into the previous app."},
        {image, false, "Image pasted back into the previous app."},
    };
    for (const Case& c : cases) {
        auto reply = paste_clip(platform_, state_, c.id, true, c.plain);
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(*reply, c.reply);
    }
    // Asking for plain text on an image is rejected instead of falling back to an image paste.
    auto image_as_text = paste_clip(platform_, state_, image, true, true);
    ASSERT_FALSE(image_as_text.ok());
    EXPECT_EQ(image_as_text.error(), "Images cannot be pasted as plain text.");
}

TEST_F(PasteCommandsTest, LockedClipIsNeverWritten) {
    const std::int64_t id = save_text("secret-token", true);
    // The first pass uses the default clipboard mode and the second uses direct typing, and both
    // must refuse the locked clip.
    for (bool direct : {false, true}) {
        if (direct)
            set_direct_typing();
        auto reply = paste_clip(platform_, state_, id, std::nullopt, std::nullopt);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), kUnlockMessage);
    }
    EXPECT_FALSE(clipboard_written());
    EXPECT_TRUE(window_state().visible);
}

TEST_F(PasteCommandsTest, DirectTypingUpTo800CharactersLongerGoesByClipboard) {
    set_direct_typing();
    // This is the boundary: 800 characters are typed, and 801 fall back to the clipboard.
    const std::int64_t short_clip = save_text(std::string(800, 'a'));
    const std::int64_t long_clip = save_text(std::string(801, 'b'));

    auto typed = paste_clip(platform_, state_, short_clip, std::nullopt, std::nullopt);
    ASSERT_TRUE(typed.ok()) << typed.error();
    EXPECT_EQ(*typed, "Text typed directly into the previous app.");
    wait_for_worker();
    EXPECT_FALSE(clipboard_written());
    EXPECT_EQ(fake_.keys.typed(), std::u16string(800, u'a'));

    auto large = paste_clip(platform_, state_, long_clip, std::nullopt, std::nullopt);
    ASSERT_TRUE(large.ok()) << large.error();
    EXPECT_EQ(large->rfind("Large text used standard clipboard paste", 0), 0u);
    wait_for_worker();
    EXPECT_EQ(clipboard_text(), std::string(801, 'b'));
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
    // The typed text is still the first clip's 800 characters, so the long clip added only a
    // Ctrl+V.
    EXPECT_EQ(fake_.keys.typed().size(), 800u);
}

TEST_F(PasteCommandsTest, DirectTypingSendsOneCarriageReturnPerLineEnd) {
    set_direct_typing();
    // A CRLF and a lone LF each become one '\r', so three lines give "a\rb\rc".
    const std::int64_t id = save_text("a\r\nb\nc");
    ASSERT_TRUE(paste_clip(platform_, state_, id, std::nullopt, std::nullopt).ok());
    wait_for_worker();
    EXPECT_EQ(fake_.keys.typed(), u"a\rb\rc");
}

TEST_F(PasteCommandsTest, DirectTypingOfImageOrLargeLink) {
    set_direct_typing();
    const std::int64_t image = save_image();
    // Even in direct-typing mode, an image goes by the clipboard with the ordinary image reply.
    auto reply = paste_clip(platform_, state_, image, true, std::nullopt);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(*reply, "Image pasted back into the previous app.");
    // A 920-character link, beyond the 800 typing limit, so plain-text direct typing falls back
    // with the link-specific reply.
    const std::int64_t link = save_text("https://example.org/" + std::string(900, 'x'));
    auto large = paste_clip(platform_, state_, link, true, true);
    ASSERT_TRUE(large.ok()) << large.error();
    EXPECT_EQ(*large,
              "Large link content used standard clipboard paste instead of direct typing to keep "
              "Tavrinel responsive.");
}

TEST_F(PasteCommandsTest, KeepWindowOpenShowsTheWindowAgainAfterTheKeys) {
    const std::int64_t id = save_text("hello");
    auto s = live_settings();
    s.keep_window_open_after_paste = true;
    set_live_settings(s);
    ASSERT_TRUE(paste_clip(platform_, state_, id, std::nullopt, std::nullopt).ok());
    EXPECT_TRUE(window_state().visible);
    EXPECT_FALSE(fake_.log.contains("window.hide"));
    // Runs the event loop until the window takes focus again, which happens after the keys have
    // been sent.
    fake_.app.run_until([&] { return fake_.log.contains("window.set_focus"); });
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
    // An explicit false wins over the setting.
    ASSERT_TRUE(paste_clip(platform_, state_, id, false, std::nullopt).ok());
    // With an explicit false, the window is hidden even though the setting keeps it open.
    EXPECT_FALSE(window_state().visible);
}

TEST_F(PasteCommandsTest, PasteTextIsNotSuppressed) {
    auto reply = paste_text(platform_, "fresh text");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(*reply, "Pasted successfully");
    EXPECT_EQ(clipboard_text(), "fresh text");
    // paste_text records no suppressed hash, so the monitor would capture this text as a new clip.
    EXPECT_EQ(suppressed(), std::nullopt);
    wait_for_worker();
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
}

TEST_F(PasteCommandsTest, MultipleClipsJoinTextsSkipImagesAndSuppressTheReadBackType) {
    const std::int64_t first = save_text("https://example.org/one");
    const std::int64_t image = save_image();
    const std::int64_t second = save_text("second line");
    auto reply = paste_multiple_clips(platform_, state_, {first, image, second}, std::nullopt);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(*reply, "Selected clips merged and pasted.");
    // The image is skipped and the texts are joined with "\n" in the order of the ids.
    const std::string joined = "https://example.org/one\nsecond line";
    EXPECT_EQ(clipboard_text(), joined);
    // The monitor reads the joined text back as a link.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(joined.data()),
                                              joined.size());
    // The hash is taken over the joined bytes under kind "url" with no HTML part.
    EXPECT_EQ(suppressed(), store::compute_content_hash("url", bytes, std::nullopt));
    wait_for_worker();
    EXPECT_EQ(fake_.keys.paste_count(), 1u);
}

TEST_F(PasteCommandsTest, MultipleClipsRejections) {
    const std::int64_t image = save_image();
    const std::int64_t text = save_text("plain");
    const std::int64_t locked = save_text("hidden", true);

    // An empty selection, an image-only selection and a selection holding any locked clip are each
    // rejected before writing.
    auto none = paste_multiple_clips(platform_, state_, {}, std::nullopt);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "No clips selected.");
    auto images = paste_multiple_clips(platform_, state_, {image}, std::nullopt);
    ASSERT_FALSE(images.ok());
    EXPECT_EQ(images.error(), "No text content found in selected clips.");
    auto with_locked = paste_multiple_clips(platform_, state_, {text, locked}, std::nullopt);
    ASSERT_FALSE(with_locked.ok());
    // A single locked clip rejects the whole batch even though a plain text clip is also selected.
    EXPECT_EQ(with_locked.error(), kUnlockMessage);
    EXPECT_FALSE(clipboard_written());
    EXPECT_EQ(fake_.keys.paste_count(), 0u);
}

TEST_F(PasteCommandsTest, FailedJoinedWriteWithdrawsTheSuppressedHash) {
    const std::int64_t id = save_text("text");
    // The fake's write_text fails with this message, and the command passes that message on as its
    // error.
    fake_.log.set_failure("clipboard.write_text", "clipboard busy");
    auto reply = paste_multiple_clips(platform_, state_, {id}, std::nullopt);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "clipboard busy");
    // The hash recorded before the write is withdrawn once the write fails.
    EXPECT_EQ(suppressed(), std::nullopt);
    EXPECT_TRUE(window_state().visible);
}

}  // namespace
}  // namespace tavrinel::shell::commands

namespace tavrinel::shell::commands {
namespace {

// The three pastes as the page calls them: by name through the dispatcher, arguments in order.
TEST_F(PasteCommandsTest, PastesAreServedThroughTheDispatcher) {
    // Registers the test's AppState so dispatched commands find the same database and suppressed
    // hash.
    fake_.app.states().manage(state_);
    const std::vector<commands::Command> table = command_table();
    fake_.app.set_invoke_handler([this, &table](platform::InvokeRequest request) {
        commands::dispatch_invoke(platform_, table, std::move(request));
    });
    const std::int64_t id = save_text("through the table");

    struct Case {
        std::string command;
        std::string args;
        bool ok;
        std::string payload;
    };
    // The cases cover a missing key, a wrongly typed id, a rejection from the command itself, and
    // a success where a null keepWindowOpen is accepted; payloads are JSON, so the reply text is
    // quoted.
    const std::vector<Case> cases = {
        {"paste_text", "{}", false, "command paste_text missing required key text"},
        {"paste_clip", R"({"id":"7"})", false,
         "invalid args `id` for command `paste_clip`: invalid type: string \"7\", expected i64"},
        {"paste_multiple_clips", R"({"ids":[]})", false, "No clips selected."},
        {"paste_clip", "{\"id\":" + std::to_string(id) + ",\"keepWindowOpen\":null}", true,
         "\"Text pasted back into the previous app.\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.args);
        auto outcome = fake_.app.invoke_and_wait(c.command, c.args);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.payload, c.payload);
        wait_for_worker();
    }
    // Only the successful case reached the clipboard.
    EXPECT_EQ(clipboard_text(), "through the table");
}

}  // namespace
}  // namespace tavrinel::shell::commands
