// Launch at sign-in for a program that is not installed as a system package.
// Each operation may fail with the system's message.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"

namespace tavrinel::platform {

class Autostart {
  public:
    virtual ~Autostart() = default;

    // Whether the program is set to start at sign-in (honouring the user's own switch).
    virtual Result<bool> is_enabled() = 0;
    // Sets the program to start at sign-in with these command-line arguments.
    virtual Status enable(const std::vector<std::string>& launch_args) = 0;
    // Stops the program from starting at sign-in; succeeds when it already does not.
    virtual Status disable() = 0;
};

}  // namespace tavrinel::platform
