// XFixes selection-owner events on CLIPBOARD, counted on the watcher's own connection and
// thread; a condition variable hands each change to waiters without polling.
#include "platform/linux/x11_selection_watcher.h"

#include <X11/extensions/Xfixes.h>

namespace tavrinel::platform::x11 {

Result<std::unique_ptr<X11SelectionWatcher>> X11SelectionWatcher::create(
    const std::string& display_name) {
    TAVRINEL_TRY(auto connection, X11Connection::open(display_name));
    int event_base = 0;
    int error_base = 0;
    if (!XFixesQueryExtension(connection->display(), &event_base, &error_base)) {
        return fail("The X display has no XFixes extension.");
    }
    TAVRINEL_TRY(auto wake, WakePipe::create());
    Display* display = connection->display();
    ::Window window = XCreateSimpleWindow(display, connection->root(), 0, 0, 1, 1, 0, 0, 0);
    // Each of the three masks yields an XFixesSelectionNotify event: a new owner set, the owner's
    // window destroyed, or the owner's client closed. run counts every one of them as a change.
    XFixesSelectSelectionInput(display, window, connection->atom("CLIPBOARD"),
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    // XSync waits until the server has handled the selection request, so owner changes after
    // create returns reach this connection.
    XSync(display, False);
    return std::unique_ptr<X11SelectionWatcher>(
        new X11SelectionWatcher(std::move(connection), std::move(wake), event_base));
}

X11SelectionWatcher::X11SelectionWatcher(std::unique_ptr<X11Connection> connection,
                                         std::unique_ptr<WakePipe> wake, int event_base)
    : connection_(std::move(connection)), wake_(std::move(wake)), event_base_(event_base) {
    // The thread starts only once every member is set, because run reads connection_, wake_ and
    // event_base_ right away.
    thread_ = std::thread([this] { run(); });
}

// Setting stopping_ alone would not end run, which sleeps in poll with no timeout. The wake signal
// interrupts that sleep, so join does not wait for the next X event.
X11SelectionWatcher::~X11SelectionWatcher() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        stopping_ = true;
    }
    wake_->signal();
    thread_.join();
}

uint32_t X11SelectionWatcher::sequence() {
    std::lock_guard<std::mutex> held(mutex_);
    return sequence_;
}

uint32_t X11SelectionWatcher::wait_for_change(uint32_t seen, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> held(mutex_);
    // Checking stopping_ in the predicate lets waiters return at shutdown instead of sitting out
    // the timeout. The predicate also absorbs spurious wakeups.
    changed_.wait_for(held, timeout, [&] { return sequence_ != seen || stopping_; });
    return sequence_;
}

void X11SelectionWatcher::run() {
    Display* display = connection_->display();
    for (;;) {
        {
            std::lock_guard<std::mutex> held(mutex_);
            if (stopping_)
                return;
        }
        bool moved = false;
        // Every queued event is drained before sleeping. Several notifications taken in one pass
        // raise the sequence only once.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == event_base_ + XFixesSelectionNotify)
                moved = true;
        }
        if (moved) {
            std::lock_guard<std::mutex> held(mutex_);
            ++sequence_;
            // After 0xFFFFFFFF the increment gives 0, which is replaced by 1, so callers can keep
            // 0 as a value that never matches.
            if (sequence_ == 0)
                sequence_ = 1;
            changed_.notify_all();
        }
        // The return value is ignored, since the loop head checks stopping_ after any wake.
        wait_x_or_wake(connection_->fd(), *wake_, -1);
    }
}

}  // namespace tavrinel::platform::x11
