// Compact popup placement arithmetic, all in double precision on physical pixels.
// Horizontal offsets from the anchor are unscaled; margins and the popup size scale.
#include "shell/window/compact_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrinel::shell::window {

// The test is half-open: with left 0 and width 1920, x 1919 is inside and x 1920 belongs to a
// monitor starting there.
bool monitor_contains(const MonitorArea& monitor, ScreenPoint point) {
    return monitor.left <= point.x && point.x < monitor.left + monitor.width &&
           monitor.top <= point.y && point.y < monitor.top + monitor.height;
}

// List order decides between overlapping areas, because the first match returns.
MonitorArea choose_monitor_for_anchor(ScreenPoint anchor,
                                      const std::optional<std::vector<MonitorArea>>& monitors,
                                      const std::optional<MonitorArea>& window_monitor,
                                      const MonitorArea& virtual_screen) {
    if (monitors) {
        for (const MonitorArea& monitor : *monitors) {
            if (monitor_contains(monitor, anchor))
                return monitor;
        }
    }
    if (window_monitor)
        return *window_monitor;
    return virtual_screen;
}

ScreenPoint compact_position_near(ScreenPoint anchor, const MonitorArea& monitor) {
    const double s = monitor.scale;
    const double left = monitor.left;
    const double top = monitor.top;
    const double right = left + monitor.width;
    const double bottom = top + monitor.height;
    const double width = kCompactWidth * s;
    const double height = kCompactHeight * s;
    const double px = anchor.x;
    const double py = anchor.y;

    // Worked example at scale 1 on 0..1920 with anchor x 1700: x starts at 1708, but 1708 + 420 =
    // 2128 passes 1904, so the popup flips left to 1700 - 420 - 8 = 1272.
    double x = px + 8;
    if (x + width > right - 16 * s)
        x = px - width - 8;
    // The left margin is applied before the right one, so on a monitor narrower than the popup
    // plus both margins the right margin wins.
    x = std::max(x, left + 16 * s);
    if (x + width > right - 16 * s)
        x = right - width - 16 * s;

    // Worked example at scale 1 on 0..1080 with anchor y 700: y starts at 708, but 708 + 520 =
    // 1228 passes 1020, so y becomes 700 - 520 - 24 = 156, which clears the top margin of 16.
    double y = py + 8 * s;
    if (y + height > bottom - 60 * s) {
        y = py - height - 24 * s;
        if (y < top + 16 * s) {
            // When neither side fits, the popup is pinned to whichever side of the anchor has more
            // room; a tie picks the bottom.
            const bool more_room_above = py - top > bottom - py;
            y = more_room_above ? top + 16 * s : bottom - height - 60 * s;
        }
    }
    return {round_to_pixel(x), round_to_pixel(y)};
}

ScreenPoint compact_position_in_corner(const MonitorArea& monitor) {
    const double s = monitor.scale;
    const double x = monitor.left + monitor.width - kCompactWidth * s - 24 * s;
    const double y = monitor.top + monitor.height - kCompactHeight * s - 64 * s;
    return {round_to_pixel(x), round_to_pixel(y)};
}

std::int32_t round_to_pixel(double value) {
    if (std::isnan(value))
        return 0;
    // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(value);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast keeps out-of-range values and infinities from an undefined
    // conversion; they become INT32_MIN or INT32_MAX.
    return static_cast<std::int32_t>(std::clamp(rounded, lowest, highest));
}

}  // namespace tavrinel::shell::window
