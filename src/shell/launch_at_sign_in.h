// Launch at sign-in: the packaged startup task when packaged, the autostart entry otherwise;
// and whether this process was started by that task.
#pragma once

#include <optional>

#include "common/result.h"
#include "platform/api/platform.h"

namespace tavrinel::shell {

inline constexpr const char* kAutostartArgument = "--autostart";
inline constexpr const char* kStartupTaskId = "TavrinelStartup";

// Whether the process was activated by the startup task kStartupTaskId (ASCII letters compared
// without regard to case); false on any other launch or failure.
bool detect_startup_task_launch(platform::PackagedStartup& packaged);

// None when not packaged; Found when the task exists; otherwise the lookup's error text.
Result<bool> find_packaged_startup_task(platform::PackagedStartup& packaged);

// Brings launch at sign-in to `wanted`; gives the state in effect afterwards or an error text.
Result<bool> set_packaged_startup(platform::Platform& platform, bool wanted);

// Whether launch at sign-in is on in the system now (for settings snapshots).
Result<bool> launch_at_sign_in_enabled(platform::Platform& platform);

}  // namespace tavrinel::shell
