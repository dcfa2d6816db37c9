// The live settings record: replacing it and taking snapshots with launch at sign-in refreshed
// from the system. The record itself is owned by the caller's managed state.
#pragma once

#include <functional>

#include "common/guarded.h"
#include "common/result.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::settings {

// Whether launch at sign-in is on in the system now; an error keeps the stored value.
using LaunchAtSignInQuery = std::function<Result<bool>()>;

// Replaces the live record; a poisoned lock fails with kPoisonedLockMessage and keeps the old.
Status store_desktop_settings(Guarded<DesktopSettings>& live, DesktopSettings settings);

// A copy of the live record, taken under its lock; launchOnStartupEnabled is then refreshed by
// `launch_at_sign_in_enabled` (asked after the lock is released). The live record is unchanged.
Result<DesktopSettings> current_desktop_settings(
    Guarded<DesktopSettings>& live, const LaunchAtSignInQuery& launch_at_sign_in_enabled);

}  // namespace tavrinel::settings
