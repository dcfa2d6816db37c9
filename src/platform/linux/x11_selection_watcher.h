// Counts changes of the CLIPBOARD selection owner, reported by XFixes, on a thread of its own.
// The count is the clipboard's sequence number; waiters are woken the moment it moves.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/result.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_wake_pipe.h"

namespace tavrinel::platform::x11 {

class X11SelectionWatcher {
  public:
    // Fails when the display cannot be opened or has no XFixes extension.
    static Result<std::unique_ptr<X11SelectionWatcher>> create(const std::string& display_name);
    ~X11SelectionWatcher();
    X11SelectionWatcher(const X11SelectionWatcher&) = delete;
    X11SelectionWatcher& operator=(const X11SelectionWatcher&) = delete;

    // Never 0; starts at 1 and grows by one per owner change (skipping 0 when it wraps).
    uint32_t sequence();
    // Returns as soon as the sequence differs from `seen`, or after `timeout`; gives the
    // sequence at that moment.
    uint32_t wait_for_change(uint32_t seen, std::chrono::milliseconds timeout);

  private:
    X11SelectionWatcher(std::unique_ptr<X11Connection> connection, std::unique_ptr<WakePipe> wake,
                        int event_base);
    void run();

    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<WakePipe> wake_;
    int event_base_;
    std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t sequence_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tavrinel::platform::x11
