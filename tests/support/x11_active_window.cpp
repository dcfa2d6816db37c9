// Plain Xlib on a connection of its own that stays open, so the window and the root property
// live exactly as long as the object.
#include "support/x11_active_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace tavrinel::test {

struct ActiveWindowPeer::State {
    Display* display = nullptr;
};

ActiveWindowPeer::ActiveWindowPeer(const std::string& display_name)
    : state_(std::make_unique<State>()) {
    state_->display = XOpenDisplay(display_name.c_str());
    if (state_->display == nullptr)
        return;
    Display* d = state_->display;
    Window root = DefaultRootWindow(d);
    Window window = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    long pid = static_cast<long>(getpid());
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    long active = static_cast<long>(window);
    XChangeProperty(d, root, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&active), 1);
    XSync(d, False);
}

ActiveWindowPeer::~ActiveWindowPeer() {
    if (state_->display != nullptr)
        XCloseDisplay(state_->display);
}

}  // namespace tavrinel::test
