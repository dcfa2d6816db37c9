// The application that owns the foreground window: its executable, display name and icon.
// Best effort: every part may be missing; naming rules and icon encoding live in the core.
#pragma once

#include <optional>
#include <string>

#include "platform/api/geometry.h"

namespace tavrinel::platform {

struct ForegroundApp {
    // Full path of the executable, valid UTF-8; none when the process could not be read.
    std::optional<std::string> executable_path;
    // The name the desktop shows for that program, untrimmed; none when unknown.
    std::optional<std::string> display_name;
    // Its small icon as the system gives it; none when unavailable.
    std::optional<RgbaImage> icon;
};

class SourceApp {
  public:
    virtual ~SourceApp() = default;

    // Looks up the application of the current foreground window; never fails.
    virtual ForegroundApp foreground_app() = 0;
};

}  // namespace tavrinel::platform
