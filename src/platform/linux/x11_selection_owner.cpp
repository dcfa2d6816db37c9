// The clipboard owner thread: acquires CLIPBOARD with a server timestamp, answers
// SelectionRequest events (TARGETS, TIMESTAMP, offered targets) and drives INCR transfers.
#include "platform/linux/x11_selection_owner.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>

namespace tavrinel::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// An INCR transfer without a PropertyDelete from its requestor for this long is removed by
// drop_stalled_transfers.
constexpr auto kStalledTransfer = std::chrono::seconds(5);
constexpr auto kTimestampWait = std::chrono::seconds(2);
// Counts every XSetSelectionOwner call in run_command, the first one included.
constexpr int kOwnershipAttempts = 3;
constexpr size_t kLargestChunk = size_t{256} * 1024;

}  // namespace

// A failure to open the display or create the wake pipe is returned as the error; the constructor
// starts the owner thread.
Result<std::unique_ptr<X11SelectionOwner>> X11SelectionOwner::create(
    const std::string& display_name) {
    TAVRINEL_TRY(auto connection, X11Connection::open(display_name));
    TAVRINEL_TRY(auto wake, WakePipe::create());
    return std::unique_ptr<X11SelectionOwner>(
        new X11SelectionOwner(std::move(connection), std::move(wake)));
}

X11SelectionOwner::X11SelectionOwner(std::unique_ptr<X11Connection> connection,
                                     std::unique_ptr<WakePipe> wake)
    : connection_(std::move(connection)), wake_(std::move(wake)) {
    Display* display = connection_->display();
    // Unmapped 1x1 window that owns the selection and receives server_time's property appends;
    // PropertyChangeMask is what delivers those PropertyNotify events to this connection.
    window_ = XCreateSimpleWindow(display, connection_->root(), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display, window_, PropertyChangeMask);
    clipboard_ = connection_->atom("CLIPBOARD");
    targets_atom_ = connection_->atom("TARGETS");
    timestamp_atom_ = connection_->atom("TIMESTAMP");
    incr_atom_ = connection_->atom("INCR");
    time_property_ = connection_->atom("TAVRINEL_OWNER_TIME");
    // The request limit is in 4-byte units, and the extended value is 0 when the server has no big
    // requests. Example: 65535 units give 262140 bytes, minus 1024 is 261116, which is below
    // kLargestChunk and becomes the chunk; at 2048 bytes or less the chunk is 1024.
    long max_request = XExtendedMaxRequestSize(display);
    if (max_request == 0)
        max_request = XMaxRequestSize(display);
    size_t request_bytes = static_cast<size_t>(max_request) * 4;
    chunk_size_ = std::min(kLargestChunk, request_bytes > 2048 ? request_bytes - 1024 : 1024);
    // Sent before the thread starts; from here on only the owner thread uses the connection.
    XSync(display, False);
    thread_ = std::thread([this] { run(); });
}

// Setting stopping_ under the lock makes submit refuse new commands. The wake ends the thread's
// wait, and after the join, any command the thread never took is failed so its caller's done.get()
// returns.
X11SelectionOwner::~X11SelectionOwner() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        stopping_ = true;
    }
    wake_->signal();
    thread_.join();
    for (Command& command : commands_)
        command.done.set_value(fail("The clipboard owner stopped."));
}

Result<void> X11SelectionOwner::offer(std::vector<OfferedTarget> targets) {
    Command command;
    command.targets = std::move(targets);
    return submit(std::move(command));
}

Result<void> X11SelectionOwner::clear() {
    Command command;
    command.clear = true;
    return submit(std::move(command));
}

bool X11SelectionOwner::serving() {
    std::lock_guard<std::mutex> held(mutex_);
    return serving_;
}

// Blocks the caller until the owner thread sets the promise, so calling it from the owner thread
// would wait forever.
Result<void> X11SelectionOwner::submit(Command command) {
    std::future<Result<void>> done = command.done.get_future();
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (stopping_)
            return fail("The clipboard owner stopped.");
        commands_.push_back(std::move(command));
    }
    wake_->signal();
    return done.get();
}

// Order of each pass: queued commands, then every queued X event, then the stall sweep, a flush
// and a wait. The queue is swapped out under the lock so no X round trip happens while holding it.
// The wait has a 1000 ms timeout only while transfers exist, so stalled ones are still found when
// no events arrive.
void X11SelectionOwner::run() {
    Display* display = connection_->display();
    for (;;) {
        std::deque<Command> pending;
        {
            std::lock_guard<std::mutex> held(mutex_);
            if (stopping_)
                return;
            pending.swap(commands_);
        }
        for (Command& command : pending)
            run_command(command);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle_event(event);
        }
        drop_stalled_transfers();
        XFlush(display);
        wait_x_or_wake(connection_->fd(), *wake_, transfers_.empty() ? -1 : 1000);
    }
}

Result<Time> X11SelectionOwner::server_time() {
    // A zero-length append to our own window yields a PropertyNotify carrying the server time.
    Display* display = connection_->display();
    XChangeProperty(display, window_, time_property_, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XFlush(display);
    auto deadline = Clock::now() + kTimestampWait;
    for (;;) {
        XEvent event;
        // Only PropertyNotify events on window_ are taken from the queue; events of any other kind
        // stay for handle_event.
        while (XCheckTypedWindowEvent(display, window_, PropertyNotify, &event)) {
            if (event.xproperty.atom == time_property_)
                return event.xproperty.time;
        }
        // Other events stay queued for the main loop; wait for more to arrive.
        if (Clock::now() >= deadline)
            return fail("The X server did not report its time.");
        pollfd watched{connection_->fd(), POLLIN, 0};
        poll(&watched, 1, 50);
        // poll only reports readable data; this call reads it into Xlib's queue so the next
        // XCheckTypedWindowEvent can find it.
        XEventsQueued(display, QueuedAfterReading);
    }
}

void X11SelectionOwner::run_command(Command& command) {
    Display* display = connection_->display();
    // Each command gets a fresh server time; failing to get one fails the command before the
    // selection is touched.
    auto time = server_time();
    if (!time.ok()) {
        command.done.set_value(std::move(time).take_error());
        return;
    }
    if (command.clear) {
        // XSync ensures the server has processed the owner change before the caller is released.
        XSetSelectionOwner(display, clipboard_, None, *time);
        offer_.clear();
        {
            std::lock_guard<std::mutex> held(mutex_);
            serving_ = false;
        }
        XSync(display, False);
        command.done.set_value(ok_status());
        return;
    }
    // The server ignores a time older than the last change; an owner that took the selection
    // after ours was read is outdone by a fresh time.
    XSetSelectionOwner(display, clipboard_, window_, *time);
    // XGetSelectionOwner is a round trip that confirms the change. A retry uses a new time. Trace:
    // the first set fails, attempts 1 and 2 each fetch a time and set again, and if attempt 3
    // still sees another owner the command fails, for three sets in all.
    for (int attempt = 1; XGetSelectionOwner(display, clipboard_) != window_; ++attempt) {
        if (attempt == kOwnershipAttempts || !(time = server_time()).ok()) {
            command.done.set_value(fail("Failed to take ownership of the X clipboard."));
            return;
        }
        XSetSelectionOwner(display, clipboard_, window_, *time);
    }
    // Reached only once ownership is confirmed, so a failed offer leaves the earlier offer_ and
    // acquired_ unchanged.
    offer_ = std::move(command.targets);
    acquired_ = *time;
    {
        std::lock_guard<std::mutex> held(mutex_);
        serving_ = true;
    }
    command.done.set_value(ok_status());
}

void X11SelectionOwner::handle_event(XEvent& event) {
    switch (event.type) {
        case SelectionRequest:
            answer_request(event.xselectionrequest);
            break;
        case SelectionClear:
            // A clear for our window stamped CurrentTime, or at or after acquired_, drops the
            // offer; an earlier stamp refers to an ownership already replaced by our own newer
            // one.
            if (event.xselectionclear.selection == clipboard_ &&
                event.xselectionclear.window == window_ &&
                (event.xselectionclear.time == CurrentTime ||
                 event.xselectionclear.time >= acquired_)) {
                offer_.clear();
                std::lock_guard<std::mutex> held(mutex_);
                serving_ = false;
            }
            break;
        case PropertyNotify:
            // On a requestor's window, PropertyDelete asks for the next INCR chunk;
            // PropertyNewValue, our own writes included, is ignored.
            if (event.xproperty.state == PropertyDelete)
                continue_transfer(event.xproperty);
            break;
        default:
            break;
    }
}

void X11SelectionOwner::answer_request(const XSelectionRequestEvent& request) {
    // A request with property None uses the target atom as the property name, as ICCCM allows
    // older requestors to do.
    Atom property = request.property == None ? request.target : request.property;
    // The request is refused, with None as the reply property, when nothing is offered, the
    // selection is not CLIPBOARD, or the request is stamped before acquired_.
    bool current = !offer_.empty() && request.selection == clipboard_ &&
                   (request.time == CurrentTime || request.time >= acquired_);
    bool served = current && serve_target(request, property);

    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.display = request.display;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = served ? property : None;
    notify.xselection.time = request.time;
    // With an empty mask, the SelectionNotify goes to the client that created the requestor
    // window.
    XSendEvent(connection_->display(), request.requestor, False, NoEventMask, &notify);
}

bool X11SelectionOwner::serve_target(const XSelectionRequestEvent& request, Atom property) {
    Display* display = connection_->display();
    if (request.target == targets_atom_) {
        // TARGETS always lists TARGETS and TIMESTAMP first, then every offered target, as 32-bit
        // atoms passed to Xlib as longs.
        std::vector<long> atoms = {static_cast<long>(targets_atom_),
                                   static_cast<long>(timestamp_atom_)};
        for (const OfferedTarget& offered : offer_) {
            atoms.push_back(static_cast<long>(connection_->atom(offered.target.c_str())));
        }
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
        return true;
    }
    if (request.target == timestamp_atom_) {
        long time = static_cast<long>(acquired_);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&time), 1);
        return true;
    }
    // Target names are interned on each request; with duplicate names the first entry wins.
    auto found = std::find_if(offer_.begin(), offer_.end(), [&](const OfferedTarget& offered) {
        return connection_->atom(offered.target.c_str()) == request.target;
    });
    if (found == offer_.end())
        return false;
    Atom type = connection_->atom(found->type.c_str());
    const std::string& bytes = *found->bytes;
    // Example: with a 261116-byte chunk, 100000 bytes are written in one property and 600000 bytes
    // go through INCR.
    if (bytes.size() <= chunk_size_) {
        XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
        return true;
    }
    // INCR: announce the size; each PropertyDelete by the requestor asks for the next chunk.
    XSelectInput(display, request.requestor, PropertyChangeMask);
    long size = static_cast<long>(bytes.size());
    XChangeProperty(display, request.requestor, property, incr_atom_, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    // A new request for the same window and property replaces the unfinished transfer, so
    // continue_transfer never finds two matches.
    std::erase_if(transfers_, [&](const Transfer& transfer) {
        return transfer.requestor == request.requestor && transfer.property == property;
    });
    // The transfer holds its own reference to the bytes, and offset 0 means the first data chunk
    // goes out on the PropertyDelete of the INCR property.
    transfers_.push_back(
        Transfer{request.requestor, property, type, found->bytes, 0, Clock::now()});
    return true;
}

void X11SelectionOwner::continue_transfer(const XPropertyEvent& event) {
    auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& transfer) {
        return transfer.requestor == event.window && transfer.property == event.atom;
    });
    if (found == transfers_.end())
        return;
    Display* display = connection_->display();
    const std::string& bytes = *found->bytes;
    // Example: 600000 bytes with a 261116-byte chunk are written as 261116, 261116 and 77768
    // bytes, then as 0 bytes, and the zero-byte write ends the transfer. offset never passes the
    // size, so the subtraction cannot wrap.
    size_t count = std::min(chunk_size_, bytes.size() - found->offset);
    XChangeProperty(display, found->requestor, found->property, found->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()) + found->offset,
                    static_cast<int>(count));
    found->offset += count;
    found->last_activity = Clock::now();
    if (count == 0) {  // the empty chunk that ends the transfer has been written
        ::Window requestor = found->requestor;
        transfers_.erase(found);
        // The requestor's mask is reset only when no other transfer still uses that window.
        forget_requestor_if_idle(requestor);
    }
}

void X11SelectionOwner::drop_stalled_transfers() {
    auto now = Clock::now();
    std::vector<::Window> dropped;
    // Windows are collected and released only after the erase, so forget_requestor_if_idle sees
    // the remaining transfers.
    std::erase_if(transfers_, [&](const Transfer& transfer) {
        bool stalled = now - transfer.last_activity > kStalledTransfer;
        if (stalled)
            dropped.push_back(transfer.requestor);
        return stalled;
    });
    for (::Window requestor : dropped)
        forget_requestor_if_idle(requestor);
}

void X11SelectionOwner::forget_requestor_if_idle(::Window requestor) {
    bool busy = std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& transfer) {
        return transfer.requestor == requestor;
    });
    if (!busy)
        XSelectInput(connection_->display(), requestor, NoEventMask);
}

}  // namespace tavrinel::platform::x11
