// Store and snapshot of the live settings under their own lock.
// The system query of a snapshot runs after the lock is released.
#include "shell/settings/live_settings.h"

namespace tavrinel::settings {

Status store_desktop_settings(Guarded<DesktopSettings>& live, DesktopSettings settings) {
    TAVRINEL_TRY(auto lock, live.lock());
    *lock = std::move(settings);
    return ok_status();
}

Result<DesktopSettings> current_desktop_settings(
    Guarded<DesktopSettings>& live, const LaunchAtSignInQuery& launch_at_sign_in_enabled) {
    DesktopSettings snapshot;
    {
        TAVRINEL_TRY(auto lock, live.lock());
        snapshot = *lock;
    }
    if (launch_at_sign_in_enabled) {
        Result<bool> enabled = launch_at_sign_in_enabled();
        if (enabled)
            snapshot.launch_on_startup_enabled = *enabled;
    }
    return snapshot;
}

}  // namespace tavrinel::settings
