// The live settings reached through the application: snapshots with launch at sign-in
// refreshed from the system, replacing them, and the settings file's path.
#pragma once

#include <filesystem>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::shell {

// A copy of the live settings; fails with the poisoned-lock text.
Result<settings::DesktopSettings> current_desktop_settings(platform::Platform& platform);
// Replaces the live settings; fails with the poisoned-lock text and keeps the old.
Status store_desktop_settings(platform::Platform& platform, settings::DesktopSettings settings);
// "desktop-settings.json" in the data folder, or the folder's error text.
Result<std::filesystem::path> desktop_settings_path(platform::Platform& platform);

}  // namespace tavrinel::shell
