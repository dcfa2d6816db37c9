// XRRGetMonitors on a short-lived Xlib connection: monitors change rarely and are read only
// when the compact popup is placed.
#include "platform/linux/x11_desktop_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#undef Status

namespace tavrinel::platform::x11 {

// Owns its own Xlib connection for the duration of the call: an open failure returns early, and
// every other path closes the connection before returning.
Result<std::vector<Monitor>> read_x11_monitors(const std::string& display_name, double scale) {
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (display == nullptr)
        return fail("Cannot open the X display to read its monitors.");
    std::vector<Monitor> monitors;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    const Window root = DefaultRootWindow(display);
    // XRRGetMonitors needs RandR 1.5 or later: version 1.4 falls through to the whole-screen
    // fallback, while 2.0 passes.
    if (XRRQueryExtension(display, &event_base, &error_base) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        // True asks only for active monitors.
        XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, info[i].name);
            Monitor monitor;
            monitor.name = name != nullptr ? name : "";
            if (name != nullptr)
                XFree(name);
            // The third and fourth values are the right and bottom edges: x=1920 with width 1280
            // gives a right edge of 3200.
            monitor.bounds = {info[i].x, info[i].y, info[i].x + info[i].width,
                              info[i].y + info[i].height};
            // Panels are not subtracted, so the work area equals the bounds.
            monitor.work_area = monitor.bounds;
            monitor.scale_factor = scale;
            monitors.push_back(std::move(monitor));
        }
        if (info != nullptr)
            XRRFreeMonitors(info);
    }
    // Covers an old RandR and a reply with no active monitors alike: the default screen becomes a
    // single monitor named "screen".
    if (monitors.empty()) {
        Monitor whole;
        whole.name = "screen";
        whole.bounds = {0, 0, DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display))};
        whole.work_area = whole.bounds;
        whole.scale_factor = scale;
        monitors.push_back(whole);
    }
    XCloseDisplay(display);
    return monitors;
}

}  // namespace tavrinel::platform::x11
