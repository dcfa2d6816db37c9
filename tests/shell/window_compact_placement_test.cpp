// Compact popup placement: monitor choice, flips at the monitor margins, scaling and rounding.
// Positions are the exact physical pixels the popup is moved to.
#include "shell/window/compact_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tavrinel::shell::window {
namespace {

// MonitorArea holds left, top, width, height and scale; kRightFullHd starts at 1920 and
// kLeftFullHd at −1920.
constexpr MonitorArea kFullHd{0, 0, 1920, 1080, 1};
constexpr MonitorArea kRightFullHd{1920, 0, 1920, 1080, 1};
constexpr MonitorArea kLeftFullHd{-1920, 0, 1920, 1080, 1};
constexpr MonitorArea kScaled150{0, 0, 2880, 1620, 1.5};
constexpr MonitorArea kSmall{0, 0, 800, 600, 1};
constexpr MonitorArea kNarrow{0, 0, 400, 1000, 1};
constexpr MonitorArea kOddScale{0, 0, 1920, 1080, 1.0625};

struct NearCase {
    std::string name;
    ScreenPoint anchor;
    MonitorArea monitor;
    ScreenPoint expected;
};

class CompactPositionNear : public testing::TestWithParam<NearCase> {};

TEST_P(CompactPositionNear, PlacesPopupAtExactPixels) {
    const NearCase& c = GetParam();
    EXPECT_EQ(compact_position_near(c.anchor, c.monitor), c.expected);
}

// At scale 1 the popup is 420 x 520 and sits 8 to the right of and 8 below the anchor; flipping
// left gives 1800 − 8 − 420 = 1372, flipping up gives 1000 − 24 − 520 = 456, and on the narrow
// monitor −36 equals 400 − 16 − 420.
INSTANTIATE_TEST_SUITE_P(
    Anchors, CompactPositionNear,
    testing::Values(
        NearCase{"RightOfAndBelowCaret", {100, 100}, kFullHd, {108, 108}},
        NearCase{"FlipsLeftAtRightMargin", {1800, 100}, kFullHd, {1372, 108}},
        NearCase{"FlipsUpAtBottomMargin", {100, 1000}, kFullHd, {108, 456}},
        NearCase{"BothFlipsNearBottomRight", {1800, 1000}, kFullHd, {1372, 456}},
        // 630 x 780 physical; offset 8 across and 12 down.
        NearCase{"Scale150NearTopLeft", {100, 100}, kScaled150, {108, 112}},
        NearCase{"Scale150NearBottomRight", {2800, 1600}, kScaled150, {2162, 784}},
        // Neither side fits: pinned to the left margin, vertically by the roomier side.
        NearCase{"SmallMonitorMoreRoomBelow", {400, 300}, kSmall, {16, 20}},
        NearCase{"SmallMonitorMoreRoomAbove", {400, 400}, kSmall, {16, 16}},
        NearCase{"MonitorNarrowerThanPopup", {100, 100}, kNarrow, {-36, 108}},
        NearCase{"SecondMonitorFlipFallsBackToBottom", {2000, 500}, kRightFullHd, {2008, 500}},
        NearCase{"NegativeCoordinates", {-1000, 200}, kLeftFullHd, {-992, 208}},
        // 8 s = 8.5 below the caret rounds away from zero.
        NearCase{"HalfPixelRoundsAwayFromZero", {100, 100}, kOddScale, {108, 109}},
        // The left margin 16 s = 17 wins over the caret offset.
        NearCase{"LeftMarginIsScaled", {0, 0}, kOddScale, {17, 9}}),
    [](const testing::TestParamInfo<NearCase>& param_info) { return param_info.param.name; });

struct CornerCase {
    std::string name;
    MonitorArea monitor;
    ScreenPoint expected;
};

class CompactPositionInCorner : public testing::TestWithParam<CornerCase> {};

TEST_P(CompactPositionInCorner, PlacesPopupAtBottomRight) {
    EXPECT_EQ(compact_position_in_corner(GetParam().monitor), GetParam().expected);
}

// Bottom-right corner: 1920 − 420 − 24 = 1476 and 1080 − 520 − 64 = 496; at scale 1.5 the margins
// become 36 and 96, giving 2880 − 630 − 36 = 2214 and 1620 − 780 − 96 = 744.
INSTANTIATE_TEST_SUITE_P(Monitors, CompactPositionInCorner,
                         testing::Values(CornerCase{"FullHd", kFullHd, {1476, 496}},
                                         CornerCase{"Scale150", kScaled150, {2214, 744}},
                                         CornerCase{"SecondMonitor", kRightFullHd, {3396, 496}}),
                         [](const testing::TestParamInfo<CornerCase>& param_info) {
                             return param_info.param.name;
                         });

// Rects are half-open: a monitor owns its left and top edges but not its right and bottom, so 1920
// falls on the right monitor and 1919, 1079 on the left one, whatever the window's monitor.
TEST(ChooseMonitorForAnchor, TakesFirstListedMonitorContainingThePoint) {
    const std::vector<MonitorArea> both{kFullHd, kRightFullHd};
    const MonitorArea virtual_screen{0, 0, 3840, 1080, 1};
    // The caret sits on the second monitor while the window is on the first.
    EXPECT_EQ(choose_monitor_for_anchor({2000, 500}, both, kFullHd, virtual_screen).left, 1920);
    // Right and bottom edges belong to the next monitor.
    EXPECT_EQ(choose_monitor_for_anchor({1920, 0}, both, kFullHd, virtual_screen).left, 1920);
    EXPECT_EQ(choose_monitor_for_anchor({1919, 1079}, both, kRightFullHd, virtual_screen).left, 0);
}

// Fallback order: a point outside every listed monitor takes the window's monitor, as does a
// missing list; with neither, the whole virtual screen is used.
TEST(ChooseMonitorForAnchor, FallsBackToWindowMonitorThenVirtualScreen) {
    const MonitorArea virtual_screen{-10, -20, 5000, 3000, 1};
    const std::vector<MonitorArea> only_first{kFullHd};
    EXPECT_EQ(choose_monitor_for_anchor({2500, 10}, only_first, kRightFullHd, virtual_screen).left,
              1920);
    EXPECT_EQ(choose_monitor_for_anchor({10, 10}, std::nullopt, kScaled150, virtual_screen).scale,
              1.5);
    const MonitorArea chosen =
        choose_monitor_for_anchor({2500, 10}, only_first, std::nullopt, virtual_screen);
    EXPECT_EQ(chosen.left, -10);
    EXPECT_EQ(chosen.width, 5000);
}

// Halfway values round away from zero; NaN becomes 0, and values beyond the int32 range clamp to
// its limits.
TEST(RoundToPixel, RoundsHalvesAwayFromZeroAndClampsToInt32) {
    EXPECT_EQ(round_to_pixel(2.5), 3);
    EXPECT_EQ(round_to_pixel(-2.5), -3);
    EXPECT_EQ(round_to_pixel(2.49), 2);
    EXPECT_EQ(round_to_pixel(std::nan("")), 0);
    EXPECT_EQ(round_to_pixel(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(round_to_pixel(-1e12), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace tavrinel::shell::window
