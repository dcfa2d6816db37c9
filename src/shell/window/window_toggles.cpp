// Toggles ask the window for its state first; hidden and minimised count alike, and a visible
// window is hidden even when another application's window covers it.
#include "shell/window/window_toggles.h"

#include "shell/desktop_runtime_state.h"
#include "shell/live_settings_access.h"
#include "shell/settings/settings_file.h"
#include "shell/window/window_modes.h"

namespace tavrinel::shell::window {
namespace {

// A failure to read either state returns that error before anything changes. A visible but
// minimised window counts as hidden, so it is shown through apply; only a window that is visible
// and not minimised is hidden.
Status toggle(platform::Platform& platform, Status (*apply)(platform::Platform&)) {
    TAVRINEL_TRY(platform::Window * window, main_window(platform));
    TAVRINEL_TRY(bool visible, window->is_visible());
    TAVRINEL_TRY(bool minimized, window->is_minimized());
    if (!visible || minimized)
        return apply(platform);
    return hide_main_window(platform);
}

}  // namespace

// A missing runtime state also gives false, the same as a failed lock.
bool is_compact_mode_enabled(platform::Platform& platform) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return false;
    auto live = runtime->settings.lock();
    return live.ok() && (*live)->compact_mode_enabled;
}

Status toggle_quick_window(platform::Platform& platform) {
    return toggle(platform, apply_quick_window_mode);
}

Status toggle_compact_window(platform::Platform& platform) {
    return toggle(platform, apply_compact_window_mode);
}

Status toggle_by_mode(platform::Platform& platform) {
    return is_compact_mode_enabled(platform) ? toggle_compact_window(platform)
                                             : toggle_quick_window(platform);
}

// The live settings are stored before the file is saved, so a failed save leaves compact mode off
// in memory with no event sent. The event's payload is the JSON text false, and any error from the
// emit is dropped.
Status disable_compact_mode(platform::Platform& platform) {
    TAVRINEL_TRY(settings::DesktopSettings snapshot, current_desktop_settings(platform));
    if (!snapshot.compact_mode_enabled)
        return ok_status();
    snapshot.compact_mode_enabled = false;
    TAVRINEL_CHECK(store_desktop_settings(platform, snapshot));
    TAVRINEL_CHECK(settings::save_desktop_settings(platform.system_io,
                                                   desktop_settings_path(platform), snapshot));
    (void)platform.app.emit(kCompactModeChangedEvent, "false");
    return ok_status();
}

}  // namespace tavrinel::shell::window
