// Pasting into a real X client: the paste commands with the X11 desktop and XTest keyboard
// on Xvfb with openbox, and a recorder window as the application the user came from.
#include <gtest/gtest.h>

#include "platform/linux/posix_system_io.h"
#include "platform/linux/x11_desktop.h"
#include "platform/linux/x11_input.h"
#include "shell/commands/paste_commands.h"
#include "shell/window/window_modes.h"
#include "shell/window_test_fixture.h"
#include "store/clip_database.h"
#include "store/save_clip.h"
#include "support/eventually.h"
#include "support/x11_session.h"

namespace tavrinel::shell::commands {
namespace {

using window::apply_full_window_mode;
using window::WindowTest;

using test::eventually;
using test::kPatience;
using test::Peer;
using test::XSession;

// Fixture that runs each test against a live X server. The Platform takes its desktop and keyboard
// from X11 and every other service from the fake, a fresh clip database backs the AppState, and a
// recorder peer window reports every key it receives.
class PasteX11Test : public WindowTest {
  protected:
    void SetUp() override {
        auto session = XSession::start({.window_manager = true});
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        auto desktop = platform::x11::X11Desktop::create(session_->display());
        ASSERT_TRUE(desktop.ok()) << desktop.error();
        desktop_ = std::move(desktop).value();
        auto keys = platform::x11::X11KeyInput::create(session_->display());
        ASSERT_TRUE(keys.ok()) << keys.error();
        keys_ = std::move(keys).value();
        // Only the desktop and the key input are X11 here; the clipboard is still the fake one.
        // Tests therefore read the pasted text from fake_.clipboard, while the keystrokes
        // themselves reach the recorder window.
        x11_.emplace(platform::Platform{
            fake_.app, fake_.tray, fake_.shortcuts, fake_.dialogs, fake_.opener,
            fake_.single_instance, fake_.clipboard, *desktop_, *keys_, fake_.source_app,
            fake_.system_history, fake_.consent, fake_.text_recognizer, fake_.autostart,
            fake_.packaged_startup, fake_.random, fake_.sockets, platform::native_system_io()});

        const auto db = data_folder_ / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db).ok());
        state_ = std::make_shared<AppState>(db, new_shared_clipboard(), new_suppressed_hash(),
                                            CaptureStatus{});

        // The recorder's first line is "ready <window id>", and substr(6) skips "ready " to parse
        // the id, so "ready 4194305" gives a target_ of 4194305.
        auto recorder = session_->start_peer({TAVRINEL_KEY_RECORDER, "target"});
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        recorder_.emplace(std::move(recorder).value());
        auto ready = recorder_->read_until("ready", kPatience);
        ASSERT_TRUE(ready);
        target_ = std::stoull(ready->substr(6));
        // The target must have focus and be reported as the foreground window before our window is
        // shown. Only then can apply_full_window_mode record it as the previous window, which the
        // next assertion checks.
        ASSERT_TRUE(recorder_->read_until("focus-in", kPatience));
        ASSERT_TRUE(eventually([&] { return desktop_->foreground_window() == target_; }));
        // Our window comes up over the target, which becomes the paste target.
        ASSERT_TRUE(apply_full_window_mode(*x11_).ok());
        ASSERT_EQ(previous_window(), target_);
    }
    void TearDown() override {
        // Waits for the queued paste turns to finish before the session, desktop and keys are
        // destroyed with the fixture.
        if (x11_)
            paste_turns(*x11_)->wait_until_idle();
    }

    // Stores `text` through the capture path with its second argument left empty, and returns the
    // new clip's id for paste_clip.
    std::int64_t save_text(const std::string& text) {
        auto clip = store::build_clipboard_text_clip(text, std::nullopt);
        auto saved = store::save_captured_clip(state_->db_path, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return (*saved)->id;
    }
    // Switches the live settings to DirectTyping, so that paste_clip types text key by key instead
    // of sending Control+V.
    void set_direct_typing() {
        auto s = live_settings();
        s.text_insertion_mode = settings::TextInsertionMode::DirectTyping;
        set_live_settings(s);
    }
    // Keysyms (hex) and code points of the next `count` presses.
    std::vector<std::string> presses(std::size_t count) {
        std::vector<std::string> lines;
        while (lines.size() < count) {
            auto line = recorder_->read_until("press", kPatience);
            if (!line)
                break;
            lines.push_back(line->substr(6));
        }
        return lines;
    }
    std::u32string typed(std::size_t count) {
        std::u32string text;
        for (const std::string& press : presses(count)) {
            // The code point is the field after the last space, so "61 61" yields U+0061. A "-"
            // marks a press that carries no character, such as Control_L, and it is skipped.
            const std::string cp = press.substr(press.rfind(' ') + 1);
            if (cp != "-")
                text.push_back(static_cast<char32_t>(std::stoul(cp, nullptr, 16)));
        }
        return text;
    }
    void expect_control_v() {
        // Exactly two presses are expected, and only the keysym before the first space is
        // compared.
        const auto keys = presses(2);
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].substr(0, keys[0].find(' ')), "ffe3");  // Control_L
        EXPECT_EQ(keys[1].substr(0, keys[1].find(' ')), "76");    // v
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<platform::x11::X11Desktop> desktop_;
    std::unique_ptr<platform::x11::X11KeyInput> keys_;
    std::optional<platform::Platform> x11_;
    std::shared_ptr<AppState> state_;
    std::optional<Peer> recorder_;
    // The recorder's window id, parsed from its "ready" line; it is also the window the paste must
    // reach.
    platform::WindowHandle target_ = 0;
};

TEST_F(PasteX11Test, ClipboardPasteSendsControlVToThePreviousWindow) {
    // Clipboard mode: the text is put on the fake clipboard and then Control+V is sent to the
    // window that was in front before ours.
    const std::int64_t id = save_text("hello");
    auto reply = paste_clip(*x11_, state_, id, std::nullopt, std::nullopt);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(fake_.clipboard.content().text, "hello");
    expect_control_v();
}

TEST_F(PasteX11Test, DirectTypingArrivesExactly) {
    set_direct_typing();
    // "a\r\nb" arrives as three presses, 'a', '\r' and 'b', because the CRLF pair is typed as a
    // single return.
    const std::int64_t lines = save_text("a\r\nb");
    ASSERT_TRUE(paste_clip(*x11_, state_, lines, true, std::nullopt).ok());
    EXPECT_EQ(typed(3), U"a\rb");
    // "é ж 😀" is five code points, and each one, including the emoji outside the BMP, arrives as
    // exactly one press.
    const std::int64_t foreign = save_text("é ж 😀");
    ASSERT_TRUE(paste_clip(*x11_, state_, foreign, true, std::nullopt).ok());
    EXPECT_EQ(typed(5), U"é ж 😀");
}

TEST_F(PasteX11Test, EightHundredCharactersAreTypedEightHundredAndOneArePasted) {
    set_direct_typing();
    const std::int64_t typed_clip = save_text(std::string(800, 'x'));
    auto reply = paste_clip(*x11_, state_, typed_clip, true, std::nullopt);
    ASSERT_TRUE(reply.ok()) << reply.error();
    // At 800 characters the text is still typed directly, one press per character.
    EXPECT_EQ(*reply, "Text typed directly into the previous app.");
    EXPECT_EQ(typed(800), std::u32string(800, U'x'));

    const std::int64_t pasted_clip = save_text(std::string(801, 'y'));
    auto large = paste_clip(*x11_, state_, pasted_clip, true, std::nullopt);
    ASSERT_TRUE(large.ok()) << large.error();
    // rfind(prefix, 0) == 0 tests only that the reply starts with the message; at 801 characters
    // the paste falls back to the clipboard and Control+V.
    EXPECT_EQ(large->rfind("Large text used standard clipboard paste", 0), 0u);
    expect_control_v();
}

TEST_F(PasteX11Test, ClosedPreviousWindowIsReported) {
    const std::int64_t id = save_text("hello");
    // Stopping the recorder closes the target, and eventually() waits until the desktop no longer
    // knows the window before the paste is tried.
    recorder_->stop();
    ASSERT_TRUE(eventually([&] { return !desktop_->is_window(target_); }));
    auto reply = paste_clip(*x11_, state_, id, std::nullopt, std::nullopt);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "The previous app window is no longer available for paste.");
}

}  // namespace
}  // namespace tavrinel::shell::commands
