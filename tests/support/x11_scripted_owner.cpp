// The scripted selection owner: plain Xlib on its own connection, independent of the
// program's own clipboard code, so that reads are checked against another implementation.
#include "support/x11_scripted_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tavrinel::test {

// Shared by the constructor, the serving thread and the counters' readers. The counters are
// atomic, and requests_by_target is guarded by counted_mutex, because the test's thread reads them
// while the serving thread writes them.
struct ScriptedOwner::State {
    Display* display = nullptr;
    Window window = 0;
    // An eventfd the destructor writes to, so the serving thread's poll wakes and the thread
    // returns.
    int stop_fd = -1;
    std::map<std::string, std::string> targets;
    OwnerBehaviour behaviour = OwnerBehaviour::kServe;
    std::atomic<int> targets_requests{0};
    std::atomic<int> requests{0};
    mutable std::mutex counted_mutex;
    std::map<std::string, int> requests_by_target;
};

namespace {

// Sends SelectionNotify naming `property`, or None to refuse, and flushes it straight away.
void answer(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
    XFlush(display);
}

// Waits until `property` of `window` is deleted; false when `stop_fd` is signalled first.
bool wait_for_property_delete(Display* d, int stop_fd, Window window, Atom property) {
    // Queued events are drained first, since poll only reports data not yet read from the
    // connection. Every event other than the awaited deletion, a SelectionRequest included, is
    // taken off the queue here and not handled.
    for (;;) {
        while (XPending(d) > 0) {
            XEvent next;
            XNextEvent(d, &next);
            if (next.type == PropertyNotify && next.xproperty.window == window &&
                next.xproperty.state == PropertyDelete && next.xproperty.atom == property)
                return true;
        }
        pollfd watched[2] = {{ConnectionNumber(d), POLLIN, 0}, {stop_fd, POLLIN, 0}};
        poll(watched, 2, -1);
        if ((watched[1].revents & POLLIN) != 0)
            return false;
    }
}

}  // namespace

int ScriptedOwner::targets_requests() const {
    return state_->targets_requests.load();
}

int ScriptedOwner::requests() const {
    return state_->requests.load();
}

int ScriptedOwner::requests_for(const std::string& target) const {
    std::lock_guard<std::mutex> held(state_->counted_mutex);
    auto found = state_->requests_by_target.find(target);
    return found == state_->requests_by_target.end() ? 0 : found->second;
}

ScriptedOwner::ScriptedOwner(const std::string& display_name,
                             std::map<std::string, std::string> targets, OwnerBehaviour behaviour)
    : state_(std::make_unique<State>()) {
    state_->display = XOpenDisplay(display_name.c_str());
    // Without a display, no thread is started and owns_ stays false; the destructor checks the
    // same pointer before joining.
    if (state_->display == nullptr)
        return;
    Display* display = state_->display;
    state_->targets = std::move(targets);
    state_->behaviour = behaviour;
    state_->stop_fd = eventfd(0, EFD_CLOEXEC);
    state_->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, state_->window, CurrentTime);
    // XGetSelectionOwner asks the server, so owns_ reflects whether the ownership actually took
    // effect.
    owns_ = XGetSelectionOwner(display, clipboard) == state_->window;
    // The thread gets the raw State pointer, which stays valid because the destructor joins the
    // thread before state_ is destroyed.
    thread_ = std::thread([state = state_.get()] {
        Display* d = state->display;
        Atom targets_atom = XInternAtom(d, "TARGETS", False);
        Atom incr = XInternAtom(d, "INCR", False);
        for (;;) {
            while (XPending(d) > 0) {
                XEvent event;
                XNextEvent(d, &event);
                if (event.type != SelectionRequest)
                    continue;
                // Counted before the behaviour check, so a kNeverAnswer owner still counts every
                // request it ignores.
                ++state->requests;
                if (state->behaviour == OwnerBehaviour::kNeverAnswer)
                    continue;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                // A requestor that names no property gets the data in a property named after the
                // target.
                Atom property = request.property == None ? request.target : request.property;
                if (request.target == targets_atom) {
                    // TARGETS lists itself first, then each scripted target in the map's sorted
                    // order: {"UTF8_STRING", "text/plain"} gives TARGETS, UTF8_STRING, text/plain.
                    std::vector<long> atoms = {static_cast<long>(targets_atom)};
                    for (const auto& [name, bytes] : state->targets) {
                        atoms.push_back(static_cast<long>(XInternAtom(d, name.c_str(), False)));
                    }
                    XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(atoms.data()),
                                    static_cast<int>(atoms.size()));
                    answer(d, request, property);
                    ++state->targets_requests;
                    continue;
                }
                char* name = XGetAtomName(d, request.target);
                const std::string target_name = name != nullptr ? name : "";
                if (name != nullptr)
                    XFree(name);
                {
                    std::lock_guard<std::mutex> held(state->counted_mutex);
                    ++state->requests_by_target[target_name];
                }
                // Targets not in the script are refused with a None property, after already being
                // counted in requests_by_target.
                auto found = state->targets.find(target_name);
                if (found == state->targets.end()) {
                    answer(d, request, None);
                    continue;
                }
                const std::string& bytes = found->second;
                if (state->behaviour == OwnerBehaviour::kTruncatedIncr) {
                    // One chunk once the INCR property is deleted, then silence. The requestor's
                    // property changes are watched before the INCR property is written, so its
                    // deletion cannot be missed.
                    XSelectInput(d, request.requestor, PropertyChangeMask);
                    long size = static_cast<long>(bytes.size());
                    XChangeProperty(d, request.requestor, property, incr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    answer(d, request, property);
                    // A false return means the destructor is stopping the owner during the wait,
                    // so the thread ends.
                    if (!wait_for_property_delete(d, state->stop_fd, request.requestor, property))
                        return;
                    // Only half the bytes go out, rounded down. For 10 scripted bytes, the INCR
                    // size says 10, one 5-byte chunk follows, and the final empty chunk never
                    // comes.
                    XChangeProperty(d, request.requestor, property, request.target, 8,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size() / 2));
                    // Stops property events from that requestor now that its transfer is left
                    // unfinished.
                    XSelectInput(d, request.requestor, NoEventMask);
                    XFlush(d);
                    continue;
                }
                // kServe sends the whole value in one property whose type is the target atom
                // itself.
                XChangeProperty(d, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
                answer(d, request, property);
            }
            pollfd watched[2] = {{ConnectionNumber(d), POLLIN, 0}, {state->stop_fd, POLLIN, 0}};
            poll(watched, 2, -1);
            if ((watched[1].revents & POLLIN) != 0)
                return;
        }
    });
}

// The thread is joined before the display is closed, because it uses that connection until it
// returns.
ScriptedOwner::~ScriptedOwner() {
    if (state_->display == nullptr)
        return;
    uint64_t one = 1;
    ssize_t written = write(state_->stop_fd, &one, sizeof one);
    (void)written;
    thread_.join();
    XCloseDisplay(state_->display);
    close(state_->stop_fd);
}

}  // namespace tavrinel::test
