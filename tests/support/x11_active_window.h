// Test peer: plays the window manager's part in the foreground-application lookup without one
// running, by pointing the root window's _NET_ACTIVE_WINDOW at a window of this process.
#pragma once

#include <memory>
#include <string>

namespace tavrinel::test {

// Plays the window manager: a window of this process with _NET_WM_PID set becomes the root
// window's _NET_ACTIVE_WINDOW for as long as the object lives.
class ActiveWindowPeer {
  public:
    explicit ActiveWindowPeer(const std::string& display_name);
    ~ActiveWindowPeer();
    ActiveWindowPeer(const ActiveWindowPeer&) = delete;
    ActiveWindowPeer& operator=(const ActiveWindowPeer&) = delete;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tavrinel::test
