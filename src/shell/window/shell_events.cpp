// Tray, close and second-launch handlers, each writing its own "Failed to ..." line.
// Quitting sets the flag before asking the host to exit, so the final close passes.
#include "shell/window/shell_events.h"

#include "common/stderr_log.h"
#include "shell/desktop_runtime_state.h"
#include "shell/window/window_modes.h"
#include "shell/window/window_toggles.h"

namespace tavrinel::shell::window {
namespace {

// `action` is a prefix that already ends in ": ", and the status text is appended to it. A success
// writes nothing.
void log_failure(platform::Platform& platform, const char* action, const Status& status) {
    if (!status.ok())
        write_stderr_line(platform.system_io, std::string(action) + status.error());
}

// The flag is set before exit so that the close request exit causes passes the quitting check in
// on_window_event. Without a runtime state the program still exits.
void quit(platform::Platform& platform) {
    if (auto runtime = platform.app.states().find<DesktopRuntimeState>()) {
        runtime->quitting.exchange(true);
    }
    platform.app.exit(0);
}

// A missing state or a lock error counts as background mode. The close then hides to the tray
// rather than ending the program.
bool background_mode_enabled(platform::Platform& platform) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return true;
    auto live = runtime->settings.lock();
    return !live.ok() || (*live)->background_mode_enabled;
}

bool quitting(platform::Platform& platform) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    return runtime && runtime->quitting.load();
}

}  // namespace

void on_tray_icon_event(platform::Platform& platform, const platform::TrayIconEvent& event) {
    if (event.kind != platform::TrayIconEventKind::Click ||
        event.button != platform::MouseButton::Left ||
        event.state != platform::MouseButtonState::Up) {
        return;
    }
    // The toggle depends on the mode, exactly as a shortcut press does.
    log_failure(platform, "Failed to toggle Tavrinel from the tray: ", toggle_by_mode(platform));
}

void on_tray_menu_event(platform::Platform& platform, const std::string& item_id) {
    if (item_id == kTrayQuitApp) {
        quit(platform);
    } else if (item_id == kTrayOpenFull) {
        // Compact mode is cleared first so the next toggle does not reopen the compact layout.
        // Each step logs its own failure, and the window is opened even if the setting update
        // failed.
        log_failure(platform,
                    "Failed to update compact mode setting: ", disable_compact_mode(platform));
        log_failure(platform, "Failed to open the full window: ", apply_full_window_mode(platform));
    } else if (item_id == kTrayOpenQuick) {
        log_failure(platform,
                    "Failed to update compact mode setting: ", disable_compact_mode(platform));
        log_failure(platform,
                    "Failed to open the quick window: ", apply_quick_window_mode(platform));
    } else if (item_id == kTrayHideWindow) {
        log_failure(platform, "Failed to hide Tavrinel: ", hide_main_window(platform));
    }
}

void on_window_event(platform::Platform& platform, platform::Window& window,
                     platform::WindowEvent& event) {
    // Only a close request on the main window is handled. Once quitting is set, the close goes
    // ahead untouched.
    if (window.label() != kMainWindowLabel ||
        event.kind != platform::WindowEventKind::CloseRequested || quitting(platform)) {
        return;
    }
    // The close is prevented in both branches. In the non-background case, quit then sets the flag
    // and exits, which ends the program anyway.
    event.prevent_close = true;
    if (!background_mode_enabled(platform)) {
        quit(platform);
        return;
    }
    log_failure(platform, "Failed to hide Tavrinel to the tray: ", hide_main_window(platform));
}

void on_second_instance(platform::Platform& platform, const std::vector<std::string>& /*args*/,
                        const std::string& /*working_dir*/) {
    // The arguments and working directory of the later launch are ignored.
    log_failure(platform,
                "Failed to focus the existing Tavrinel window: ", apply_full_window_mode(platform));
}

}  // namespace tavrinel::shell::window
