// Test X sessions: an Xvfb server on a display number of its own, optionally the openbox
// window manager, and peer processes whose output lines the tests read.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tavrinel::testing_x11 {

// A child process with its standard output on a pipe. Killed and reaped on destruction.
class ChildProcess {
  public:
    // Starts `argv` with DISPLAY set to `display` (when not empty); null on failure.
    static std::optional<ChildProcess> spawn(const std::vector<std::string>& argv,
                                             const std::string& display);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    // The next output line without its line break; none at end of output or after `limit`.
    std::optional<std::string> read_line(std::chrono::milliseconds limit);
    // Reads lines until one starts with `prefix`; gives that line.
    std::optional<std::string> read_until(const std::string& prefix,
                                          std::chrono::milliseconds limit);
    // Sends SIGTERM and waits for the process to end.
    void stop();
    pid_t pid() const { return pid_; }

  private:
    ChildProcess(pid_t pid, int out_fd) : pid_(pid), out_fd_(out_fd) {}
    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string buffer_;
};

// Xvfb on a free display number, with openbox when asked. Both end with the object.
class XSession {
  public:
    static std::optional<XSession> start(bool with_window_manager);
    XSession(XSession&& other) noexcept;
    XSession& operator=(XSession&& other) noexcept;
    ~XSession();

    const std::string& display() const { return display_; }

  private:
    XSession() = default;
    std::string display_;
    pid_t server_pid_ = -1;
    pid_t wm_pid_ = -1;
};

// Generous bound for waits on other processes; only reached when something is broken.
inline constexpr std::chrono::milliseconds kPeerWait{20000};

}  // namespace tavrinel::testing_x11
