// Full, quick and compact layouts on the fake window: step order and values, the remembered
// paste target, the theme stamped before showing, backdrop and visibility events.
#include "shell/window/window_modes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/window/window_focus.h"
#include "shell/window/window_theme.h"
#include "shell/window_test_fixture.h"

namespace tavrinel::shell::window {
namespace {

using Calls = std::vector<std::string>;

// Returns the index of the first call named `name`, or `calls.size()` when there is none. An
// `EXPECT_EQ` against `calls.size()` therefore asserts that a step never ran. An `EXPECT_LT` with
// a missing name fails, because that name sits at the end.
std::size_t position_of(const Calls& calls, const std::string& name) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), name) - calls.begin());
}

// Adds nothing to `WindowTest`. It only gives these tests their own suite name over the shared
// fake platform and its helpers.
class WindowModesTest : public WindowTest {};

TEST_F(WindowModesTest, FullLayoutSetsFrameSizesCentresAndShows) {
    ASSERT_TRUE(apply_full_window_mode(platform_).ok());
    const auto state = window_state();
    EXPECT_TRUE(state.visible);
    EXPECT_TRUE(state.focused);
    EXPECT_TRUE(state.decorations);
    EXPECT_FALSE(state.always_on_top);
    EXPECT_FALSE(state.skip_taskbar);
    // The full layout's minimum size, 900 x 620, is the same as the quick layout's size checked
    // below.
    EXPECT_EQ(state.min_size, (platform::LogicalSize{900, 620}));
    EXPECT_EQ(state.size, (platform::LogicalSize{1020, 680}));
    const Calls calls = window_calls();
    // Only relative order is checked. Other calls may fall between these pairs without failing the
    // test.
    EXPECT_LT(position_of(calls, "window.set_decorations"),
              position_of(calls, "window.set_always_on_top"));
    EXPECT_LT(position_of(calls, "window.set_size"), position_of(calls, "window.center"));
    EXPECT_LT(position_of(calls, "window.center"), position_of(calls, "window.evaluate_script"));
    EXPECT_LT(position_of(calls, "window.evaluate_script"), position_of(calls, "window.show"));
    // The full layout never calls `apply_effect`, so `position_of` lands one past the end.
    EXPECT_EQ(position_of(calls, "window.apply_effect"), calls.size()) << "no backdrop in full";
    // Exactly one visibility event, with the payload `"true"`, is emitted by showing from hidden.
    EXPECT_EQ(event_payloads(kWindowVisibilityEvent), Calls{"true"});
}

// The settings are changed just before the layout is applied. The dark theme and the `MicaDark`
// backdrop can only come from reading the settings at call time. The application theme is stamped
// as well as the window's.
TEST_F(WindowModesTest, QuickLayoutStaysOnTopWithBackdropOfFreshSettings) {
    auto s = live_settings();
    s.dark_mode_enabled = true;
    set_live_settings(s);
    ASSERT_TRUE(apply_quick_window_mode(platform_).ok());
    const auto state = window_state();
    EXPECT_TRUE(state.always_on_top);
    EXPECT_TRUE(state.decorations);
    EXPECT_EQ(state.size, (platform::LogicalSize{900, 620}));
    EXPECT_EQ(state.theme, platform::Theme::Dark);
    EXPECT_EQ(state.effects, std::vector<platform::WindowEffect>{platform::WindowEffect::MicaDark});
    EXPECT_EQ(fake_.app.app_theme(), platform::Theme::Dark);
}

TEST_F(WindowModesTest, CompactLayoutIsFramelessAndOffTheTaskbar) {
    // One 1920 x 1080 monitor with a 1040-high work area, at scale 1.0, holds the cursor at (100,
    // 100). The expected spot (108, 108) is the cursor moved 8 on each axis. The 420 x 520 popup
    // then ends at (528, 628), inside the work area.
    fake_.desktop.set_cursor(platform::Point{100, 100});
    fake_.desktop.set_monitors(
        std::vector<platform::Monitor>{{"one", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0}});
    ASSERT_TRUE(apply_compact_window_mode(platform_).ok());
    const auto state = window_state();
    EXPECT_FALSE(state.decorations);
    EXPECT_TRUE(state.always_on_top);
    EXPECT_TRUE(state.skip_taskbar);
    EXPECT_EQ(state.min_size, (platform::LogicalSize{340, 380}));
    EXPECT_EQ(state.size, (platform::LogicalSize{420, 520}));
    EXPECT_EQ(state.position, (platform::Point{108, 108}));
    // The compact popup is placed at its computed spot and is never centred.
    EXPECT_EQ(position_of(window_calls(), "window.center"), window_calls().size());
}

// Runs all three layouts in turn, each against the same `"ember"` preset. The theme stays
// `"light"` because dark mode is left as the fixture set it.
TEST_F(WindowModesTest, PageGetsThemePresetAndModeBeforeShowing) {
    auto s = live_settings();
    s.theme_preset = "ember";
    set_live_settings(s);
    using Apply = Status (*)(platform::Platform&);
    // The mode strings include their double quotes because the script embeds them as string
    // literals.
    const std::pair<Apply, const char*> layouts[] = {{apply_quick_window_mode, "\"quick\""},
                                                     {apply_full_window_mode, "\"full\""},
                                                     {apply_compact_window_mode, "\"compact\""}};
    // Each apply appends one script, so `scripts.back()` belongs to the layout just applied.
    for (auto [apply, mode] : layouts) {
        ASSERT_TRUE(apply(platform_).ok());
        const std::string script = window_state().scripts.back();
        EXPECT_NE(script.find(std::string("const windowMode = ") + mode), std::string::npos);
        EXPECT_NE(script.find("const theme = \"light\""), std::string::npos);
        EXPECT_NE(script.find("const preset = \"ember\""), std::string::npos);
        EXPECT_NE(script.find("[document.documentElement, document.body]"), std::string::npos);
        EXPECT_NE(script.find("element.dataset.windowMode = windowMode"), std::string::npos);
        EXPECT_NE(script.find("element.style.colorScheme = theme"), std::string::npos);
    }
}

// A failed theme script is written to standard error with exactly this text. The layout still
// returns ok and the window is still shown.
TEST_F(WindowModesTest, ThemeScriptFailureIsLoggedAndShowingGoesOn) {
    fake_.log.set_failure("window.evaluate_script", "page gone");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(apply_full_window_mode(platform_).ok());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to sync Tavrinel window theme before showing it: page gone\n");
    EXPECT_TRUE(window_state().visible);
}

// A failing `set_size` returns its own error text. It also stops the layout before `show` and
// before the visibility event, so neither is seen.
TEST_F(WindowModesTest, HardStepFailureEndsTheLayoutWithItsText) {
    fake_.log.set_failure("window.set_size", "size refused");
    Status status = apply_full_window_mode(platform_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "size refused");
    EXPECT_FALSE(window_state().visible);
    EXPECT_TRUE(event_payloads(kWindowVisibilityEvent).empty());
}

// Failures of `set_skip_taskbar`, `unminimize` and the event emit are each swallowed: the status
// stays ok and the window ends up visible.
TEST_F(WindowModesTest, IgnoredStepFailuresDoNotStopTheLayout) {
    fake_.log.set_failure("window.set_skip_taskbar", "no taskbar");
    fake_.log.set_failure("window.unminimize", "no");
    fake_.log.set_failure("app.emit", "no page");
    EXPECT_TRUE(apply_full_window_mode(platform_).ok());
    EXPECT_TRUE(window_state().visible);
}

// With no main window, the three layouts and `hide_main_window` each fail with the same message.
TEST_F(WindowModesTest, MissingWindowFailsEveryOperation) {
    fake_.app.remove_main_window();
    using Op = Status (*)(platform::Platform&);
    for (Op op : {Op{apply_full_window_mode}, Op{apply_quick_window_mode},
                  Op{apply_compact_window_mode}, Op{hide_main_window}}) {
        Status status = op(platform_);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), "Main window is not available.");
    }
    // Without the window the backdrop has nothing to do but the application theme.
    EXPECT_TRUE(apply_window_effect(platform_, true).ok());
    // The `true` argument selects the dark theme. It reaches the application even without a
    // window.
    EXPECT_EQ(fake_.app.app_theme(), platform::Theme::Dark);
}

// The foreground window is saved as the paste target only when the main window was hidden or
// minimised before the layout ran.
TEST_F(WindowModesTest, RemembersForegroundOnlyWhenWindowWasNotUp) {
    fake_.desktop.set_foreground(platform::WindowHandle{0x42});
    ASSERT_TRUE(apply_full_window_mode(platform_).ok());
    EXPECT_EQ(previous_window(), platform::WindowHandle{0x42});

    // A layout switch of the visible window keeps the old paste target.
    fake_.desktop.set_foreground(platform::WindowHandle{0x77});
    ASSERT_TRUE(apply_quick_window_mode(platform_).ok());
    EXPECT_EQ(previous_window(), platform::WindowHandle{0x42});

    // A minimised window counts as not up.
    auto state = window_state();
    // The stored state is edited to minimised so the next layout treats the window as not up and
    // records `0x77`.
    state.minimized = true;
    set_window_state(state);
    fake_.desktop.set_foreground(platform::WindowHandle{0x77});
    ASSERT_TRUE(apply_full_window_mode(platform_).ok());
    EXPECT_EQ(previous_window(), platform::WindowHandle{0x77});
}

// The fake desktop reports no foreground window here, so nothing is recorded.
TEST_F(WindowModesTest, NoForegroundWindowLeavesTargetUnset) {
    ASSERT_TRUE(apply_full_window_mode(platform_).ok());
    EXPECT_EQ(previous_window(), std::nullopt);
}

// Hiding emits `"false"` after the earlier `"true"`. A refused `hide` call returns its text
// unchanged.
TEST_F(WindowModesTest, HideEmitsVisibilityFalseAndReturnsHideErrors) {
    ASSERT_TRUE(apply_full_window_mode(platform_).ok());
    ASSERT_TRUE(hide_main_window(platform_).ok());
    EXPECT_FALSE(window_state().visible);
    EXPECT_EQ(event_payloads(kWindowVisibilityEvent), (Calls{"true", "false"}));
    fake_.log.set_failure("window.hide", "cannot hide");
    Status status = hide_main_window(platform_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "cannot hide");
}

// When the foreground request succeeds, no Alt key is sent and the window's native handle becomes
// the foreground.
TEST_F(WindowModesTest, ShowAndFocusTapsAltWhenForegroundIsRefused) {
    platform::fake::FakeWindow& window = *fake_.app.main_window();
    ASSERT_TRUE(show_and_focus_window(platform_, window).ok());
    EXPECT_TRUE(fake_.log.entries_named("keys.send_alt").empty());
    EXPECT_EQ(fake_.desktop.foreground_window(), window_state().native_handle);

    // With foreground changes refused and another window (`0x55`) in front, Alt is pressed then
    // released, in that order.
    fake_.desktop.set_foreground(platform::WindowHandle{0x55});
    fake_.desktop.set_foreground_allowed(false);
    ASSERT_TRUE(show_and_focus_window(platform_, window).ok());
    EXPECT_EQ(fake_.log.entries_named("keys.send_alt"),
              (Calls{"keys.send_alt(down)", "keys.send_alt(up)"}));
}

// A backdrop failure is only logged and returns ok.
TEST_F(WindowModesTest, BackdropFailureIsOnlyLogged) {
    fake_.log.set_failure("window.apply_effect", "no mica");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(apply_window_effect(platform_, false).ok());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to apply Tavrinel window effect: no mica\n");
    // The `apply_effect` failure stays set. The returned error is the `set_theme` text, so a theme
    // failure is reported while a backdrop failure is not.
    fake_.log.set_failure("window.set_theme", "theme refused");
    Status status = apply_window_effect(platform_, false);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "theme refused");
}

TEST(WindowModeNames, NamesAreThoseThePageReceives) {
    EXPECT_EQ(window_mode_name(WindowMode::Quick), "quick");
    EXPECT_EQ(window_mode_name(WindowMode::Full), "full");
    EXPECT_EQ(window_mode_name(WindowMode::Compact), "compact");
    // Pins `Compact` to the integer value 2.
    EXPECT_EQ(static_cast<int>(WindowMode::Compact), 2);
}

}  // namespace
}  // namespace tavrinel::shell::window
