// Windows of other applications, the caret, the pointer and the monitors.
// Every call is a plain query or request to the window system; policy lives in the core.
#pragma once

#include <optional>
#include <vector>

#include "common/result.h"
#include "platform/api/geometry.h"

namespace tavrinel::platform {

// What the accessibility layer reports about the focused element, for caret placement.
struct FocusedElementGeometry {
    // Bounding rectangle of the element enclosing the first text selection range, if any.
    std::optional<Rect> selection_element;
    // The focused element's own bounding rectangle, if it could be read.
    std::optional<Rect> element;
};

class Desktop {
  public:
    virtual ~Desktop() = default;

    // The window that has the keyboard focus now; 0 when there is none.
    virtual WindowHandle foreground_window() = 0;
    // Whether `window` still names an existing window.
    virtual bool is_window(WindowHandle window) = 0;
    virtual bool is_minimized(WindowHandle window) = 0;
    // Un-minimises `window`; false when the system refused.
    virtual bool restore(WindowHandle window) = 0;
    // Raises `window` above the others; false when the system refused.
    virtual bool bring_to_top(WindowHandle window) = 0;
    // Asks the system to give `window` the focus; false when it refused.
    virtual bool set_foreground(WindowHandle window) = 0;

    // The text caret of the thread owning `window`, in screen coordinates; none when that
    // window shows no caret or the query failed.
    virtual std::optional<Rect> caret_rect(WindowHandle window) = 0;
    // The focused element through the accessibility layer. May block for a while: callers run
    // it on a thread of their own and bound their wait.
    virtual FocusedElementGeometry focused_element_geometry() = 0;

    // The mouse pointer in screen coordinates; none when it cannot be read.
    virtual std::optional<Point> cursor_position() = 0;
    // Every monitor; an error when the list cannot be read.
    virtual Result<std::vector<Monitor>> monitors() = 0;
    // The rectangle that spans all monitors.
    virtual Rect virtual_screen() = 0;
};

}  // namespace tavrinel::platform
