// Bodies of the settings commands served from the live settings: "get_desktop_settings".
// The reply is the settings view, which never carries the master password hash.
#pragma once

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// The DesktopSettingsView of a snapshot with launch at sign-in refreshed from the system.
Result<Reply> get_desktop_settings_body(platform::Platform& platform);

}  // namespace tavrinel::shell::commands
