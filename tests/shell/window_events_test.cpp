// Tray icon and menu, the close request and a second launch on the fake host, including
// compact mode switched off by the tray's open entries and quitting in background mode.
#include "shell/window/shell_events.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/window/window_modes.h"
#include "shell/window/window_toggles.h"
#include "shell/window_test_fixture.h"

namespace tavrinel::shell::window {
namespace {

using platform::MouseButton;
using platform::MouseButtonState;
using platform::TrayIconEventKind;

class ShellEventsTest : public WindowTest {
  protected:
    // Changes only the live record; this helper does not write the settings file.
    void set_compact_mode(bool on) {
        auto s = live_settings();
        s.compact_mode_enabled = on;
        set_live_settings(s);
    }
    // Reads the settings file as text, and gives an empty string when the file does not exist.
    std::string settings_file() {
        std::ifstream in(data_folder_ / "desktop-settings.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Only a left click released on the icon toggles; presses, right clicks, double clicks and hover
// events make no window call at all.
TEST_F(ShellEventsTest, LeftClickReleaseTogglesOtherTrayEventsDoNot) {
    const platform::TrayIconEvent ignored[] = {
        {TrayIconEventKind::Click, MouseButton::Right, MouseButtonState::Up},
        {TrayIconEventKind::Click, MouseButton::Left, MouseButtonState::Down},
        {TrayIconEventKind::DoubleClick, MouseButton::Left, MouseButtonState::Up},
        {TrayIconEventKind::Enter, MouseButton::Left, MouseButtonState::Up},
        {TrayIconEventKind::Move, MouseButton::Left, MouseButtonState::Up},
        {TrayIconEventKind::Leave, MouseButton::Left, MouseButtonState::Up},
    };
    for (const auto& event : ignored)
        on_tray_icon_event(platform_, event);
    EXPECT_FALSE(window_state().visible);
    EXPECT_TRUE(window_calls().empty());

    const platform::TrayIconEvent click{TrayIconEventKind::Click, MouseButton::Left,
                                        MouseButtonState::Up};
    on_tray_icon_event(platform_, click);
    EXPECT_TRUE(window_state().visible);
    // In standard mode the tray shows the window always on top; in compact mode the toggle also
    // keeps it off the taskbar.
    EXPECT_TRUE(window_state().always_on_top);
    on_tray_icon_event(platform_, click);
    EXPECT_FALSE(window_state().visible);

    set_compact_mode(true);
    on_tray_icon_event(platform_, click);
    EXPECT_TRUE(window_state().skip_taskbar);
}

TEST_F(ShellEventsTest, OpenFullInCompactModeTurnsItOffSavesAndNotifies) {
    set_compact_mode(true);
    on_tray_menu_event(platform_, kTrayOpenFull);
    EXPECT_FALSE(live_settings().compact_mode_enabled);
    // The change is saved to the file and announced with the payload "false", and the full window
    // opens at 1020 x 680 with decorations.
    EXPECT_NE(settings_file().find("\"compactModeEnabled\": false"), std::string::npos);
    EXPECT_EQ(event_payloads(kCompactModeChangedEvent), std::vector<std::string>{"false"});
    EXPECT_TRUE(window_state().visible);
    EXPECT_TRUE(window_state().decorations);
    EXPECT_EQ(window_state().size, (platform::LogicalSize{1020, 680}));
}

TEST_F(ShellEventsTest, OpenEntriesInStandardModeOnlyShow) {
    on_tray_menu_event(platform_, kTrayOpenQuick);
    EXPECT_TRUE(window_state().always_on_top);
    // In standard mode the open entries change no setting, so no event is sent and no settings
    // file is created; Open full then clears always-on-top.
    EXPECT_TRUE(event_payloads(kCompactModeChangedEvent).empty());
    EXPECT_FALSE(std::filesystem::exists(data_folder_ / "desktop-settings.json"));
    on_tray_menu_event(platform_, kTrayOpenFull);
    EXPECT_FALSE(window_state().always_on_top);
}

// Saving fails at the data folder: the error goes to stderr with its own prefix, and the quick
// window still opens on top.
TEST_F(ShellEventsTest, OpenQuickStillShowsWhenTheSettingCannotBeSaved) {
    set_compact_mode(true);
    fake_.log.set_failure("app.data_folder", "no folder");
    testing::internal::CaptureStderr();
    on_tray_menu_event(platform_, kTrayOpenQuick);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to update compact mode setting: no folder\n");
    EXPECT_TRUE(window_state().visible);
    EXPECT_TRUE(window_state().always_on_top);
}

// Each known entry names its action in its own line; an unknown entry is ignored and prints
// nothing.
TEST_F(ShellEventsTest, MenuFailuresHaveTheirOwnLines) {
    fake_.app.remove_main_window();
    testing::internal::CaptureStderr();
    on_tray_menu_event(platform_, kTrayOpenFull);
    on_tray_menu_event(platform_, kTrayOpenQuick);
    on_tray_menu_event(platform_, kTrayHideWindow);
    on_tray_menu_event(platform_, "unknown-entry");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open the full window: Main window is not available.\n"
              "Failed to open the quick window: Main window is not available.\n"
              "Failed to hide Tavrinel: Main window is not available.\n");
}

TEST_F(ShellEventsTest, HideEntryHidesTheWindow) {
    on_tray_menu_event(platform_, kTrayOpenFull);
    on_tray_menu_event(platform_, kTrayHideWindow);
    EXPECT_FALSE(window_state().visible);
    // Visibility events record both the show and the hide, in that order.
    EXPECT_EQ(event_payloads(kWindowVisibilityEvent), (std::vector<std::string>{"true", "false"}));
}

// Background mode hides the window on close, but the Quit entry still sets the quitting flag and
// exits with 0.
TEST_F(ShellEventsTest, QuitEndsTheProgramEvenInBackgroundMode) {
    ASSERT_TRUE(live_settings().background_mode_enabled);
    on_tray_menu_event(platform_, kTrayQuitApp);
    EXPECT_TRUE(runtime_->quitting.load());
    EXPECT_EQ(fake_.app.exit_code(), 0);
}

TEST_F(ShellEventsTest, CloseHidesToTrayInBackgroundMode) {
    fake_.app.set_window_event_handler(
        [this](platform::Window& window, platform::WindowEvent& event) {
            on_window_event(platform_, window, event);
        });
    on_tray_menu_event(platform_, kTrayOpenFull);
    platform::WindowEvent event =
        fake_.app.send_window_event(platform::WindowEventKind::CloseRequested);
    // The close is held back and the window hidden instead; with no exit code the program keeps
    // running.
    EXPECT_TRUE(event.prevent_close);
    EXPECT_FALSE(window_state().visible);
    EXPECT_EQ(event_payloads(kWindowVisibilityEvent), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(fake_.app.exit_code(), std::nullopt);
}

TEST_F(ShellEventsTest, CloseQuitsWithoutBackgroundModeAndThenPasses) {
    auto s = live_settings();
    s.background_mode_enabled = false;
    set_live_settings(s);
    platform::fake::FakeWindow& window = *fake_.app.main_window();
    platform::WindowEvent close{platform::WindowEventKind::CloseRequested, false};
    on_window_event(platform_, window, close);
    // The first close is held back while quitting starts with exit code 0.
    EXPECT_TRUE(close.prevent_close);
    EXPECT_TRUE(runtime_->quitting.load());
    EXPECT_EQ(fake_.app.exit_code(), 0);

    // The host's own close on the way out is not held back.
    platform::WindowEvent final_close{platform::WindowEventKind::CloseRequested, false};
    // Quitting is now set, so the same close passes through.
    on_window_event(platform_, window, final_close);
    EXPECT_FALSE(final_close.prevent_close);
}

// Only a close request on the main window is handled; focus events, and windows with another label
// such as "settings", pass unchanged.
TEST_F(ShellEventsTest, OtherWindowEventsPassUntouched) {
    platform::fake::FakeWindow& window = *fake_.app.main_window();
    platform::WindowEvent focused{platform::WindowEventKind::Focused, false};
    on_window_event(platform_, window, focused);
    EXPECT_FALSE(focused.prevent_close);
    platform::fake::CallLog other_log;
    platform::fake::FakeWindow other(other_log, "settings");
    platform::WindowEvent close{platform::WindowEventKind::CloseRequested, false};
    on_window_event(platform_, other, close);
    EXPECT_FALSE(close.prevent_close);
}

TEST_F(ShellEventsTest, HideFailureOnCloseIsLogged) {
    fake_.log.set_failure("window.hide", "cannot hide");
    platform::WindowEvent close{platform::WindowEventKind::CloseRequested, false};
    testing::internal::CaptureStderr();
    on_window_event(platform_, *fake_.app.main_window(), close);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to hide Tavrinel to the tray: cannot hide\n");
}

// Unlike Open full from the tray, a second launch shows the full window but leaves the compact
// setting on.
TEST_F(ShellEventsTest, SecondLaunchShowsFullWindowAndKeepsCompactMode) {
    set_compact_mode(true);
    on_second_instance(platform_, {"tavrinel"}, "/");
    EXPECT_TRUE(window_state().visible);
    EXPECT_TRUE(window_state().decorations);
    EXPECT_EQ(window_state().size, (platform::LogicalSize{1020, 680}));
    EXPECT_TRUE(live_settings().compact_mode_enabled);
    fake_.app.remove_main_window();
    testing::internal::CaptureStderr();
    // Empty arguments and an empty folder still lead to the window lookup, which fails with its
    // own line.
    on_second_instance(platform_, {}, "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to focus the existing Tavrinel window: Main window is not available.\n");
}

TEST_F(ShellEventsTest, CompactModeOfPoisonedSettingsCountsAsOff) {
    set_compact_mode(true);
    EXPECT_TRUE(is_compact_mode_enabled(platform_));
    // Leaving the block by an exception while the guard is held poisons the settings lock; after
    // that, compact mode reads as off rather than failing.
    try {
        auto held = runtime_->settings.lock();
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(is_compact_mode_enabled(platform_));
}

}  // namespace
}  // namespace tavrinel::shell::window
