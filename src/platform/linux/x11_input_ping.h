// Asks the active window's client whether it has handled every event sent to it so far: the
// window manager's ping (_NET_WM_PING), which a client answers in the order of its events.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace tavrinel::platform::x11 {

// Not thread-safe: one caller at a time. Uses an XCB connection of its own, whose errors come
// back as values.
class ActiveClientPing {
  public:
    // None when the display cannot be opened.
    static std::unique_ptr<ActiveClientPing> create(const std::string& display_name);
    ~ActiveClientPing();
    ActiveClientPing(const ActiveClientPing&) = delete;
    ActiveClientPing& operator=(const ActiveClientPing&) = delete;

    // True once the active window's client has answered a ping sent now; false at once when
    // there is no active window or it does not take pings, and after `limit` without answer.
    bool answered(std::chrono::milliseconds limit);

  private:
    struct State;
    explicit ActiveClientPing(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tavrinel::platform::x11
