// The paste target is refreshed only when our window was not already up, so switching
// layouts of a visible window keeps the old target.
#include "shell/window/window_focus.h"

#include "shell/desktop_runtime_state.h"

namespace tavrinel::shell::window {

void remember_previous_window(platform::Platform& platform, platform::Window& window) {
    auto visible = window.is_visible();
    auto minimized = window.is_minimized();
    if (visible.ok() && minimized.ok() && *visible && !*minimized)
        return;
    const platform::WindowHandle foreground = platform.desktop.foreground_window();
    if (foreground == 0)
        return;
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return;
    auto previous = runtime->previous_window.lock();
    if (!previous.ok())
        return;
    **previous = foreground;
}

Status show_and_focus_window(platform::Platform& platform, platform::Window& window) {
    TAVRINEL_CHECK(window.show());
    (void)window.unminimize();
    auto handle = window.native_handle();
    if (handle.ok()) {
        platform::Desktop& desktop = platform.desktop;
        if (desktop.is_minimized(*handle))
            desktop.restore(*handle);
        desktop.bring_to_top(*handle);
        desktop.set_foreground(*handle);
        if (desktop.foreground_window() != *handle) {
            // A tap of Alt lets a program take the foreground from another one.
            platform.keys.send_alt(true);
            desktop.set_foreground(*handle);
            desktop.bring_to_top(*handle);
            platform.keys.send_alt(false);
        }
    }
    (void)window.set_focus();
    return ok_status();
}

}  // namespace tavrinel::shell::window
