// Pointer position and monitor layout from GDK, in physical pixels. Called on the main thread,
// as every GDK call must be.
#include "platform/linux/gdk_fallback_desktop.h"

#include <gdk/gdk.h>

#include <algorithm>

namespace tavrinel::platform::linux_host {

// GDK gives the pointer in logical pixels, so it is scaled by the factor of the monitor under it:
// (100, 50) on a monitor of scale 2 gives (200, 100). The result is empty when there is no display
// or no pointer device.
std::optional<Point> GdkFallbackDesktop::cursor_position() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return std::nullopt;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (pointer == nullptr)
        return std::nullopt;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    // With no monitor at the point, the position is taken as already physical (scale 1).
    const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
    return Point{x * scale, y * scale};
}

Result<std::vector<Monitor>> GdkFallbackDesktop::monitors() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return fail("No display to list the monitors of.");
    std::vector<Monitor> found;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        GdkRectangle bounds;
        GdkRectangle work;
        gdk_monitor_get_geometry(monitor, &bounds);
        gdk_monitor_get_workarea(monitor, &work);
        // Each logical rectangle becomes physical edges, with right at x + width and bottom at y +
        // height before scaling: {x 0, y 0, width 1280, height 720} at scale 2 gives left 0, top
        // 0, right 2560, bottom 1440.
        auto physical = [scale](const GdkRectangle& r) {
            return Rect{r.x * scale, r.y * scale, (r.x + r.width) * scale,
                        (r.y + r.height) * scale};
        };
        // A monitor that reports no model gets an empty name.
        const char* model = gdk_monitor_get_model(monitor);
        found.push_back(Monitor{model != nullptr ? model : "", physical(bounds), physical(work),
                                static_cast<double>(scale)});
    }
    return found;
}

// The smallest rectangle holding every monitor's bounds, grown from the first monitor's bounds.
// Monitors {0,0,1920,1080} and {1920,-200,3840,880} give {0,-200,3840,1080}; the result is empty
// when listing fails or finds no monitor.
Rect GdkFallbackDesktop::virtual_screen() {
    auto all = monitors();
    if (!all.ok() || all->empty())
        return {};
    Rect screen = all->front().bounds;
    for (const Monitor& monitor : *all) {
        screen.left = std::min(screen.left, monitor.bounds.left);
        screen.top = std::min(screen.top, monitor.bounds.top);
        screen.right = std::max(screen.right, monitor.bounds.right);
        screen.bottom = std::max(screen.bottom, monitor.bounds.bottom);
    }
    return screen;
}

}  // namespace tavrinel::platform::linux_host
