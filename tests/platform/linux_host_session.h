// A private desktop session for host tests: an Xvfb server on a display number it picks itself,
// optionally openbox on it, and temporary HOME and XDG folders; all removed when it ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrinel::test {

class HostTestSession {
  public:
    // Starts Xvfb (and openbox when asked) and points DISPLAY and the XDG variables at them.
    explicit HostTestSession(bool with_window_manager);
    ~HostTestSession();
    HostTestSession(const HostTestSession&) = delete;
    HostTestSession& operator=(const HostTestSession&) = delete;

    const std::string& display() const { return display_; }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path data_home() const { return root_ / "data"; }
    std::filesystem::path config_home() const { return root_ / "config"; }
    std::filesystem::path runtime_dir() const { return root_ / "runtime"; }

    // Runs a program to completion with this session's environment; returns its exit status.
    int run(const std::vector<std::string>& argv) const;
    // Starts a program with this session's environment; returns its process id.
    pid_t spawn(const std::vector<std::string>& argv) const;
    // Starts a program with the current environment, without a session.
    static pid_t spawn_detached(const std::vector<std::string>& argv);

  private:
    std::filesystem::path root_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t window_manager_ = -1;
};

// Waits for `pid` to end and returns its exit status (or 128 + signal).
int wait_for_exit(pid_t pid);

}  // namespace tavrinel::test
