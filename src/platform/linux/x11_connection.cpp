// Xlib connections and the one process-wide error hook that keeps X errors on them from
// ending the process; errors on connections that are not ours go to the previous handler.
#include "platform/linux/x11_connection.h"

#include <poll.h>

#include <map>
#include <mutex>

namespace tavrinel::platform::x11 {
namespace {

// Xlib has a single error handler per process, so the registry of our connections has to be
// process-wide as well. It is touched only when a connection opens or closes and on errors.
struct ErrorRegistry {
    std::mutex mutex;
    std::map<Display*, unsigned long> errors;
    XErrorHandler previous = nullptr;
};

ErrorRegistry& registry() {
    static ErrorRegistry* instance = new ErrorRegistry();  // lives to process end
    return *instance;
}

int on_x_error(Display* display, XErrorEvent* event) {
    ErrorRegistry& reg = registry();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> held(reg.mutex);
        auto found = reg.errors.find(display);
        if (found != reg.errors.end()) {
            ++found->second;
            return 0;
        }
        previous = reg.previous;
    }
    return previous != nullptr ? previous(display, event) : 0;
}

void install_handler_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        XErrorHandler previous = XSetErrorHandler(on_x_error);
        std::lock_guard<std::mutex> held(registry().mutex);
        registry().previous = previous;
    });
}

}  // namespace

Result<std::unique_ptr<X11Connection>> X11Connection::open(const std::string& display_name) {
    install_handler_once();
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (display == nullptr) {
        std::string shown =
            display_name.empty() ? std::string(XDisplayName(nullptr)) : display_name;
        return fail("Cannot open the X display \"" + shown + "\".");
    }
    {
        std::lock_guard<std::mutex> held(registry().mutex);
        registry().errors[display] = 0;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() {
    XCloseDisplay(display_);
    std::lock_guard<std::mutex> held(registry().mutex);
    registry().errors.erase(display_);
}

std::vector<std::string> X11Connection::atom_names(const std::vector<Atom>& atoms) const {
    std::vector<std::string> names;
    names.reserve(atoms.size());
    for (Atom atom : atoms) {
        char* name = atom == None ? nullptr : XGetAtomName(display_, atom);
        names.emplace_back(name != nullptr ? name : "");
        if (name != nullptr)
            XFree(name);
    }
    return names;
}

bool X11Connection::wait_for_event(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (XPending(display_) > 0)
            return true;
        // Rounded up: a false answer means the deadline has passed, not that it is near.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0)
            return false;
        pollfd watched{fd(), POLLIN, 0};
        poll(&watched, 1, static_cast<int>(remaining.count()));
    }
}

unsigned long X11Connection::error_count() {
    XSync(display_, False);
    std::lock_guard<std::mutex> held(registry().mutex);
    return registry().errors[display_];
}

}  // namespace tavrinel::platform::x11
