// Packaged installs: how the process was activated and its declared startup task.
// A backend without packaging reports "not packaged" and no activation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::platform {

// The system's startup task states, by their numbers.
inline constexpr int kStartupTaskDisabled = 0;
inline constexpr int kStartupTaskDisabledByUser = 1;
inline constexpr int kStartupTaskEnabled = 2;
inline constexpr int kStartupTaskDisabledByPolicy = 3;
inline constexpr int kStartupTaskEnabledByPolicy = 4;

enum class StartupTaskLookup {
    Found,
    CallFailed,  // the lookup could not be made (error holds the system's text)
    OpenFailed,  // the lookup ran but gave no task (error holds the system's text)
};

struct StartupTaskFind {
    StartupTaskLookup outcome = StartupTaskLookup::Found;
    std::string error;
};

class PackagedStartup {
  public:
    virtual ~PackagedStartup() = default;

    // Whether the program runs from an installed package.
    virtual bool is_packaged() = 0;
    // The task id of the startup task that launched this process; none for any other launch
    // or when the activation could not be read.
    virtual std::optional<std::string> activating_startup_task_id() = 0;
    // Looks up the declared startup task `task_id`. Only meaningful when packaged.
    virtual StartupTaskFind find_task(std::string_view task_id) = 0;
    // The task's state number (kStartupTask...).
    virtual Result<int> task_state(std::string_view task_id) = 0;
    // Asks the system (possibly the user) to enable the task; blocks; the new state number.
    virtual Result<int> request_enable(std::string_view task_id) = 0;
    virtual Status disable(std::string_view task_id) = 0;
};

}  // namespace tavrinel::platform
