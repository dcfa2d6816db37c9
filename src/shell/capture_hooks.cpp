// The monitor's start hook and its view of the live settings.
#include "shell/capture_hooks.h"

#include "capture/clipboard_monitor.h"
#include "shell/live_settings_access.h"

namespace tavrinel::shell {

// Copies only the fields the monitor reads; the hash itself is not passed on, only whether one
// exists.
capture::CaptureSettings capture_settings_of(const settings::DesktopSettings& settings) {
    return capture::CaptureSettings{
        .app_origin_tracking_enabled = settings.app_origin_tracking_enabled,
        .sensitive_clips_enabled = settings.sensitive_clips_enabled,
        .auto_lock_sensitive_clips = settings.auto_lock_sensitive_clips,
        .master_password_set = settings.master_password_hash.has_value(),
        .clip_expiry_enabled = settings.clip_expiry_enabled,
        .clip_expiry_days = settings.clip_expiry_days,
        .clip_storage_limit = settings.clip_storage_limit,
    };
}

void install_capture_hooks(SetupHooks& hooks) {
    // The context holds pointers into `p`, so the Platform must outlive the monitor. The lock and
    // suppressed hash from `start` are shared pointers, moved in, so the monitor shares them with
    // their other holders.
    hooks.start_clipboard_monitor = [](platform::Platform& p, MonitorStart start) {
        capture::ClipboardMonitorContext context;
        context.app = &p.app;
        context.clipboard = &p.clipboard;
        context.source_app = &p.source_app;
        context.system_io = &p.system_io;
        context.db_path = std::move(start.db_path);
        context.clipboard_lock = std::move(start.clipboard_lock);
        context.suppressed_hash = std::move(start.suppressed_hash);
        // Reads the live record each time it is called, so later settings updates reach the
        // monitor without restarting it. Read errors pass through unchanged.
        context.settings = [&p]() -> Result<capture::CaptureSettings> {
            TAVRINEL_TRY(auto live, current_desktop_settings(p));
            return capture_settings_of(live);
        };
        // Computed once here from the default record, through the same mapping used for the live
        // settings.
        context.default_settings = capture_settings_of(settings::default_desktop_settings());
        capture::start_clipboard_monitor(std::move(context));
    };
}

}  // namespace tavrinel::shell
