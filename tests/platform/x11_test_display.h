// Test support: an Xvfb server started on a display number it picks itself (-displayfd),
// and peer programs (xclip, xdotool) run against it with their output collected.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace tavrinel::testing {

struct ProgramRun {
    int exit_code = -1;
    std::string output;  // standard output
};

class XvfbDisplay {
  public:
    // Starts Xvfb and returns once it accepts connections.
    static Result<std::unique_ptr<XvfbDisplay>> start();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& name() const { return name_; }

    // Runs `argv` with DISPLAY set to this server, feeding `input` to its standard input,
    // and waits for it to exit (a program that forks, like xclip -i, returns when its first
    // process exits).
    ProgramRun run(const std::vector<std::string>& argv, const std::string& input = "") const;

  private:
    XvfbDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

}  // namespace tavrinel::testing
