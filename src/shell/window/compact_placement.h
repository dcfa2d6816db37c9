// Where the compact popup goes: the anchor point's monitor, the popup's size and margins
// in physical pixels, and the rounding of the final position. Pure arithmetic, no window calls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tavrinel::shell::window {

// A screen point in physical pixels.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A monitor's rectangle in physical pixels and its scale factor (physical per logical pixel).
struct MonitorArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double scale = 1;
};

// The compact popup's size in logical pixels.
inline constexpr double kCompactWidth = 420;
inline constexpr double kCompactHeight = 520;

// True when `point` lies inside the monitor (left and top edges inclusive, right and bottom not).
bool monitor_contains(const MonitorArea& monitor, ScreenPoint point);

// The monitor for an anchor: the first listed one that contains `anchor`; else the window's
// monitor; else the virtual screen (given with scale 1 by the caller).
MonitorArea choose_monitor_for_anchor(ScreenPoint anchor,
                                      const std::optional<std::vector<MonitorArea>>& monitors,
                                      const std::optional<MonitorArea>& window_monitor,
                                      const MonitorArea& virtual_screen);

// The popup's top-left corner next to `anchor` on `monitor`: right of and below the point,
// flipped to the other side when it would leave the monitor's margins.
ScreenPoint compact_position_near(ScreenPoint anchor, const MonitorArea& monitor);

// The popup's top-left corner at the bottom-right of `monitor`, used when there is no anchor.
ScreenPoint compact_position_in_corner(const MonitorArea& monitor);

// Rounds half away from zero and clamps to the signed 32-bit range; not-a-number gives 0.
std::int32_t round_to_pixel(double value);

}  // namespace tavrinel::shell::window
