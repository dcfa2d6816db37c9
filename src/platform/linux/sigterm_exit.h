// SIGTERM ends the process within kSigtermGrace whatever its threads are doing: the event loop
// is asked to exit as usual, and a process still running after the grace leaves by _exit(0).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "common/result.h"

namespace tavrinel::platform::linux_host {

// How long a normal exit may take after SIGTERM before the process is ended regardless.
inline constexpr std::chrono::milliseconds kSigtermGrace{500};

class SigtermExit {
  public:
    // Installs the SIGTERM handler and its watching thread; `request_exit` runs on that thread
    // when the signal comes and must be callable from any thread. One instance at a time.
    static Result<std::unique_ptr<SigtermExit>> install(std::function<void()> request_exit);
    // Puts the previous handler back and ends the watching thread.
    ~SigtermExit();
    SigtermExit(const SigtermExit&) = delete;
    SigtermExit& operator=(const SigtermExit&) = delete;

  private:
    SigtermExit(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
    void watch(const std::function<void()>& request_exit) const;

    int read_fd_;
    int write_fd_;
    std::thread thread_;
};

}  // namespace tavrinel::platform::linux_host
