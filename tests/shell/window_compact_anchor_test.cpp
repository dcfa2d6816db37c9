// Compact popup anchors in their order of preference on the fake desktop, the monitor chosen
// for the anchor and the position the window is moved to.
#include "shell/window/compact_anchor.h"

#include <gtest/gtest.h>

#include <chrono>

#include "shell/window/window_modes.h"
#include "shell/window_test_fixture.h"

namespace tavrinel::shell::window {
namespace {

// Rects are left, top, right, bottom: two side-by-side 1920 x 1080 monitors at scale 1, and a
// 1.5-scale monitor used on its own.
const platform::Monitor kFirst{"first", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0};
const platform::Monitor kSecond{"second", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 1.0};
const platform::Monitor kScaled{"scaled", {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5};

class CompactAnchorTest : public WindowTest {
  protected:
    CompactAnchorTest() {
        // Tests that expect the finder's answer must not depend on how fast it comes.
        fake_.app.states().manage(std::make_shared<CaretFinders>(std::chrono::seconds(60)));
        fake_.desktop.set_monitors(std::vector<platform::Monitor>{kFirst, kSecond});
        auto state = window_state();
        state.monitor = kFirst;
        set_window_state(state);
        fake_.desktop.set_foreground(platform::WindowHandle{0x42});
    }

    // Places the popup through the full path and returns the position the fake window was moved
    // to.
    std::optional<platform::Point> placed() {
        EXPECT_TRUE(place_compact_window(platform_, *fake_.app.main_window()).ok());
        return window_state().position;
    }
    // The finder is detected by its focused-element query in the call log.
    bool finder_ran() { return fake_.log.contains("desktop.focused_element_geometry"); }
    // Registers window 0x42, remembers it as the previous window and gives it a caret; 0x42 is
    // also the foreground window set in the constructor.
    void remember_target_with_caret(platform::Rect caret) {
        fake_.desktop.add_window(0x42);
        set_previous_window(platform::WindowHandle{0x42});
        fake_.desktop.set_caret(0x42, caret);
    }
};

TEST_F(CompactAnchorTest, CaretOfRememberedWindowComesFirst) {
    remember_target_with_caret({96, 80, 100, 100});
    fake_.desktop.set_cursor(platform::Point{1800, 1000});
    // The caret's left and bottom, 96 and 100, plus 8 each give 104, 108; the remembered caret is
    // used first, so the cursor is ignored and no finder starts.
    EXPECT_EQ(placed(), (platform::Point{104, 108}));
    EXPECT_FALSE(finder_ran());
}

TEST_F(CompactAnchorTest, CaretOnSecondMonitorPlacesPopupThere) {
    remember_target_with_caret({2000, 480, 2001, 500});
    // The caret picks the monitor: 2000 lies on the second one although the window is on the
    // first.
    EXPECT_EQ(placed(), (platform::Point{2008, 500}));
}

TEST_F(CompactAnchorTest, AllZeroCaretOrVanishedWindowAsksTheFinder) {
    remember_target_with_caret({0, 0, 0, 0});
    fake_.desktop.set_focused_element({platform::Rect{1800, 80, 1810, 100}, std::nullopt});
    // An all-zero caret counts as none, so the finder's selection rect gives 1800, 100, which
    // flips left to 1800 − 8 − 420 = 1372.
    EXPECT_EQ(placed(), (platform::Point{1372, 108}));

    fake_.desktop.remove_window(0x42);
    fake_.desktop.set_caret(0x42, platform::Rect{100, 80, 101, 100});
    fake_.desktop.set_focused_element({std::nullopt, platform::Rect{100, 900, 300, 1000}});
    // The caret is set but its window is gone, so it is ignored; the element's bottom at 1000
    // flips the popup above it.
    EXPECT_EQ(placed(), (platform::Point{108, 456}));
}

TEST_F(CompactAnchorTest, EmptyFocusedElementFallsBackToThePointer) {
    fake_.desktop.set_focused_element({std::nullopt, platform::Rect{100, 100, 100, 400}});
    fake_.desktop.set_cursor(platform::Point{100, 100});
    // A zero-width element is rejected after the finder ran, so the pointer at 100, 100 becomes
    // the anchor.
    EXPECT_EQ(placed(), (platform::Point{108, 108}));
    EXPECT_TRUE(finder_ran());
}

TEST_F(CompactAnchorTest, OwnWindowInForegroundStartsNoFinder) {
    fake_.desktop.set_foreground(window_state().native_handle);
    fake_.desktop.set_focused_element({platform::Rect{1800, 80, 1810, 100}, std::nullopt});
    fake_.desktop.set_cursor(platform::Point{100, 1000});
    // Only the pointer is used: 100, 1000 flips up to 456, as in the placement tests.
    EXPECT_EQ(placed(), (platform::Point{108, 456}));
    EXPECT_FALSE(finder_ran());
}

TEST_F(CompactAnchorTest, NoAnchorGoesToBottomRightOfWindowMonitor) {
    // With no caret, element or pointer the popup goes to the bottom-right corner of kFirst,
    // without centring.
    EXPECT_EQ(placed(), (platform::Point{1476, 496}));
    EXPECT_FALSE(fake_.log.contains("window.center"));

    auto state = window_state();
    state.monitor.reset();
    set_window_state(state);
    EXPECT_TRUE(place_compact_window(platform_, *fake_.app.main_window()).ok());
    // Without a known monitor the window is centred instead.
    EXPECT_TRUE(fake_.log.contains("window.center"));
}

TEST_F(CompactAnchorTest, MonitorFallbacksAndScale) {
    fake_.desktop.set_cursor(platform::Point{100, 100});
    fake_.desktop.set_monitors(std::vector<platform::Monitor>{kScaled});
    // The pointer's monitor supplies scale 1.5, giving 8 across and 12 down.
    EXPECT_EQ(placed(), (platform::Point{108, 112}));

    // The list cannot be read: the window's monitor.
    fake_.desktop.set_monitors(fail("no monitors"));
    auto state = window_state();
    state.monitor = kScaled;
    set_window_state(state);
    fake_.desktop.set_cursor(platform::Point{2800, 1600});
    // 2800 − 8 − 630 = 2162, using the 1.5 scale of the window's monitor.
    EXPECT_EQ(placed(), (platform::Point{2162, 784}));

    // Neither: the virtual screen at scale 1.
    state.monitor.reset();
    set_window_state(state);
    fake_.desktop.set_virtual_screen({0, 0, 3840, 1080});
    fake_.desktop.set_cursor(platform::Point{3700, 100});
    // 3700 − 8 − 420 = 3272 on the 3840-wide virtual screen.
    EXPECT_EQ(placed(), (platform::Point{3272, 108}));
}

TEST_F(CompactAnchorTest, FailedMoveFailsTheCompactLayout) {
    fake_.desktop.set_cursor(platform::Point{100, 100});
    fake_.log.set_failure("window.set_position", "cannot move");
    Status status = apply_compact_window_mode(platform_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "cannot move");
    // The failed move also leaves the window hidden.
    EXPECT_FALSE(window_state().visible);
}

// The anchor is a rect's left and bottom; an empty selection rect still counts, but the focused
// element needs a width and a height of at least one pixel.
TEST(FindCaretPosition, SelectionElementThenElementOfAtLeastOnePixel) {
    platform::fake::CallLog log;
    platform::fake::FakeDesktop desktop(log);
    EXPECT_EQ(find_caret_position(desktop), std::nullopt);
    desktop.set_focused_element({std::nullopt, platform::Rect{10, 20, 11, 21}});
    EXPECT_EQ(find_caret_position(desktop), (platform::Point{10, 21}));
    desktop.set_focused_element({std::nullopt, platform::Rect{10, 20, 10, 40}});
    EXPECT_EQ(find_caret_position(desktop), std::nullopt);
    desktop.set_focused_element({platform::Rect{5, 6, 5, 6}, platform::Rect{10, 20, 30, 40}});
    EXPECT_EQ(find_caret_position(desktop), (platform::Point{5, 6}));
}

}  // namespace
}  // namespace tavrinel::shell::window
