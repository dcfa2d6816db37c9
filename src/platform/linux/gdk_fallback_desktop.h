// A Desktop that knows only what GDK tells about the screen (pointer, monitors); other
// applications' windows are not reachable through it. Stands in until an X11 one is present.
#pragma once

#include "platform/api/desktop.h"

namespace tavrinel::platform::linux_host {

class GdkFallbackDesktop : public Desktop {
  public:
    WindowHandle foreground_window() override { return 0; }
    bool is_window(WindowHandle) override { return false; }
    bool is_minimized(WindowHandle) override { return false; }
    bool restore(WindowHandle) override { return false; }
    bool bring_to_top(WindowHandle) override { return false; }
    bool set_foreground(WindowHandle) override { return false; }
    std::optional<Rect> caret_rect(WindowHandle) override { return std::nullopt; }
    FocusedElementGeometry focused_element_geometry() override { return {}; }
    std::optional<Point> cursor_position() override;
    Result<std::vector<Monitor>> monitors() override;
    Rect virtual_screen() override;
};

}  // namespace tavrinel::platform::linux_host
