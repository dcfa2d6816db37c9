// The program's own web-view window ("main") and the events the host reports about it.
// Every call runs on the main thread; failures carry the host's error text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/api/geometry.h"

namespace tavrinel::platform {

enum class Theme { Light, Dark };

// Window backdrops the core asks for.
enum class WindowEffect { MicaLight, MicaDark };

class Window {
  public:
    virtual ~Window() = default;

    virtual std::string label() const = 0;

    virtual Result<bool> is_visible() = 0;
    virtual Result<bool> is_minimized() = 0;
    virtual Status show() = 0;
    virtual Status hide() = 0;
    virtual Status unminimize() = 0;
    // Gives the window the keyboard focus.
    virtual Status set_focus() = 0;

    // Title bar and frame.
    virtual Status set_decorations(bool on) = 0;
    virtual Status set_always_on_top(bool on) = 0;
    // true hides the window's task bar button.
    virtual Status set_skip_taskbar(bool skip) = 0;
    virtual Status set_min_size(LogicalSize size) = 0;
    virtual Status set_size(LogicalSize size) = 0;
    // Centres the window on its current monitor.
    virtual Status center() = 0;
    // Moves the window's top-left corner to `position` in physical screen pixels.
    virtual Status set_position(Point position) = 0;
    // The monitor the window is on; none when it cannot be told.
    virtual Result<std::optional<Monitor>> current_monitor() = 0;
    virtual Result<double> scale_factor() = 0;

    virtual Status set_theme(Theme theme) = 0;
    virtual Status clear_effects() = 0;
    virtual Status apply_effect(WindowEffect effect) = 0;

    // Starts moving the window with the pointer, as a press on its title bar does.
    virtual Status start_dragging() = 0;
    virtual Status toggle_maximize() = 0;

    // The address of the page the window shows now; empty while it shows none.
    virtual std::string page_uri() const = 0;
    // Runs `script` in the page now, without waiting for a result.
    virtual Status evaluate_script(std::string_view script) = 0;
    // The window system's handle of this window (to compare with the foreground window).
    virtual Result<WindowHandle> native_handle() = 0;
};

enum class WindowEventKind { CloseRequested, Focused, Blurred, Other };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other;
    // For CloseRequested: set by the handler to keep the window open.
    bool prevent_close = false;
};

// Called by the host on its main thread for every event of every window.
using WindowEventHandler = std::function<void(Window& window, WindowEvent& event)>;

}  // namespace tavrinel::platform
