// One Xlib connection owned by one object, with Xlib's process-wide error handler made safe.
// Errors on our connections are recorded and ignored instead of ending the process.
#pragma once

// result.h comes before Xlib.h, which defines Status as a macro.
#include "common/result.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tavrinel::platform::x11 {

class X11Connection {
  public:
    // Opens `display_name` ("" means $DISPLAY). Fails with a text naming the display.
    static Result<std::unique_ptr<X11Connection>> open(const std::string& display_name);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_; }
    int fd() const { return ConnectionNumber(display_); }
    ::Window root() const { return DefaultRootWindow(display_); }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }
    // Atom names; unknown atoms come back as "".
    std::vector<std::string> atom_names(const std::vector<Atom>& atoms) const;

    // Waits until an event is queued or `deadline` passes; true when one is queued.
    bool wait_for_event(std::chrono::steady_clock::time_point deadline);

    // Counts X errors seen on this connection since it was opened (after an XSync).
    unsigned long error_count();

  private:
    explicit X11Connection(Display* display) : display_(display) {}
    Display* display_;
};

}  // namespace tavrinel::platform::x11
