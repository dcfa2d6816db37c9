// An eventfd that another thread signals to wake a thread blocked in poll().
// Used by the clipboard threads to stop or to pick up queued work at once.
#pragma once

#include <memory>

#include "common/result.h"

namespace tavrinel::platform::x11 {

class WakePipe {
  public:
    static Result<std::unique_ptr<WakePipe>> create();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    int fd() const { return fd_; }
    void signal();
    // Clears pending signals; called by the woken thread.
    void drain();

  private:
    explicit WakePipe(int fd) : fd_(fd) {}
    int fd_;
};

// Waits until the X connection `x_fd` is readable, `wake` is signalled, or `timeout_ms`
// passes (-1: no limit). Returns true when the wake pipe fired.
bool wait_x_or_wake(int x_fd, WakePipe& wake, int timeout_ms);

}  // namespace tavrinel::platform::x11
