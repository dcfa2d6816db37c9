// Other applications' windows on X11: the active window and window states through EWMH,
// activation requests to the window manager, the pointer, monitors (XRandR) and the focused
// element's caret through AT-SPI. X has no per-window caret, so caret_rect is always none.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/desktop.h"

namespace tavrinel::platform::x11 {

// Thread-safe: requests go over an XCB connection of its own, whose errors come back as
// values (a vanished window never ends the process).
class X11Desktop final : public Desktop {
  public:
    // Opens its own connection to `display_name` ("" means $DISPLAY) and starts the
    // accessibility connection (AtspiFocusedElement), so that it is there before the first
    // lookup.
    static Result<std::unique_ptr<X11Desktop>> create(const std::string& display_name);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    WindowHandle foreground_window() override;
    bool is_window(WindowHandle window) override;
    bool is_minimized(WindowHandle window) override;
    bool restore(WindowHandle window) override;
    bool bring_to_top(WindowHandle window) override;
    bool set_foreground(WindowHandle window) override;
    std::optional<Rect> caret_rect(WindowHandle window) override;
    FocusedElementGeometry focused_element_geometry() override;
    std::optional<Point> cursor_position() override;
    Result<std::vector<Monitor>> monitors() override;
    Rect virtual_screen() override;

  private:
    struct State;
    explicit X11Desktop(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The scale factor the desktop host uses on X11: GDK_SCALE when it is a whole number >= 1.
double x11_scale_factor();

}  // namespace tavrinel::platform::x11
