// Selection reads: one throw-away requestor window per read, so late answers to an earlier
// read that timed out can never be mistaken for the current one. An owner that streams INCR
// without end is dropped at the size limit or when it falls behind the pace, whichever comes
// first; XFixes owner events on the same connection end a read whose owner was replaced.
#include "platform/linux/x11_selection_reader.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>

namespace tavrinel::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// Items per XGetWindowProperty call, in 32-bit units (4 MiB).
constexpr long kPropertyChunk = 1L << 20;

// Each read gets its own window, destroyed on every return path; the flush frees it at once.
// PropertyChangeMask delivers the INCR PropertyNotify events.
struct RequestorWindow {
    Display* display;
    ::Window window;
    RequestorWindow(Display* d, ::Window root) : display(d) {
        window = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(d, window, PropertyChangeMask);
    }
    ~RequestorWindow() {
        XDestroyWindow(display, window);
        XFlush(display);
    }
    RequestorWindow(const RequestorWindow&) = delete;
    RequestorWindow& operator=(const RequestorWindow&) = delete;
};

}  // namespace

// XFixes reports a new CLIPBOARD owner, a destroyed owner window or a closed owner client to this
// connection as event_base + XFixesSelectionNotify, which is_owner_change tests. XSync makes the
// selection take effect before create returns.
Result<std::unique_ptr<X11SelectionReader>> X11SelectionReader::create(
    const std::string& display_name, SelectionReadLimits limits) {
    TAVRINEL_TRY(auto connection, X11Connection::open(display_name));
    int event_base = 0;
    int error_base = 0;
    if (!XFixesQueryExtension(connection->display(), &event_base, &error_base)) {
        return fail("The X display has no XFixes extension.");
    }
    XFixesSelectSelectionInput(
        connection->display(), connection->root(), connection->atom("CLIPBOARD"),
        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
            XFixesSelectionClientCloseNotifyMask);
    XSync(connection->display(), False);
    return std::unique_ptr<X11SelectionReader>(
        new X11SelectionReader(std::move(connection), limits, event_base));
}

X11SelectionReader::X11SelectionReader(std::unique_ptr<X11Connection> connection,
                                       SelectionReadLimits limits, int fixes_event_base)
    : connection_(std::move(connection)), limits_(limits), fixes_event_base_(fixes_event_base) {
    clipboard_ = connection_->atom("CLIPBOARD");
    property_ = connection_->atom("TAVRINEL_CLIPBOARD");
    incr_ = connection_->atom("INCR");
}

// The deadline is started + grace + the time earned by `received` at minimum_rate bytes per
// second, capped at `longest`. Example: grace 2 s, rate 1000000 and 3500000 bytes received give
// 3000 + 500 = 3500 ms earned, so the deadline is started + 5.5 s. Splitting into quotient and
// remainder keeps received * 1000 from overflowing.
Clock::time_point X11SelectionReader::end_of(Started started, std::size_t received) const {
    const auto longest = started + limits_.longest;
    if (limits_.minimum_rate == 0)
        return std::min(longest, started + limits_.grace);
    // Milliseconds earned by the bytes received, without overflow for any size limit.
    const auto earned = std::chrono::milliseconds(
        static_cast<std::int64_t>(received / limits_.minimum_rate * 1000 +
                                  received % limits_.minimum_rate * 1000 / limits_.minimum_rate));
    return std::min(longest, started + limits_.grace + earned);
}

bool X11SelectionReader::is_owner_change(const XEvent& event) const {
    return event.type == fixes_event_base_ + XFixesSelectionNotify;
}

// mutex_ serializes reads on the connection; kept_mutex_ guards only the cache, so forget_targets
// need not wait for a read. The cache is used only for a nonzero generation equal to the stored
// one with the same owner window.
TargetsRead X11SelectionReader::read_targets(std::uint32_t generation, Started started) {
    std::lock_guard<std::mutex> held(mutex_);
    const ::Window owner = XGetSelectionOwner(connection_->display(), clipboard_);
    std::uint64_t forgotten = 0;
    {
        std::lock_guard<std::mutex> kept(kept_mutex_);
        if (generation != 0 && owner != None && generation == kept_generation_ &&
            owner == kept_owner_) {
            return kept_targets_;
        }
        // Cleared before reading, so a failed read leaves no cached targets.
        kept_generation_ = 0;
        forgotten = forgotten_;
    }
    SelectionRead raw = read_locked<std::vector<uint8_t>>(connection_->atom("TARGETS"), started);
    TargetsRead result;
    result.status = raw.status;
    if (raw.status != SelectionReadStatus::kOk)
        return result;
    if (raw.format != 32) {
        result.status = SelectionReadStatus::kRefused;
        return result;
    }
    std::vector<Atom> atoms;
    // Each atom is rebuilt from 4 little-endian bytes, e.g. 0x1f,0x01,0,0 gives 0x11f; a trailing
    // group of fewer than 4 bytes is ignored.
    for (size_t i = 0; i + 4 <= raw.bytes.size(); i += 4) {
        uint32_t value = 0;
        for (std::size_t b = 4; b-- > 0;)
            value = (value << 8) | raw.bytes[i + b];
        atoms.push_back(value);
    }
    result.targets = connection_->atom_names(atoms);
    std::lock_guard<std::mutex> kept(kept_mutex_);
    // If forget_targets ran during the read, the counter has moved and the result is not cached.
    if (forgotten == forgotten_) {
        kept_generation_ = generation;
        kept_owner_ = owner;
        kept_targets_ = result;
    }
    return result;
}

void X11SelectionReader::forget_targets() {
    std::lock_guard<std::mutex> kept(kept_mutex_);
    kept_generation_ = 0;
    ++forgotten_;
}

SelectionRead X11SelectionReader::read(const std::string& target, Started started) {
    std::lock_guard<std::mutex> held(mutex_);
    return read_locked<std::vector<uint8_t>>(connection_->atom(target.c_str()), started);
}

SelectionTextRead X11SelectionReader::read_text(const std::string& target, Started started) {
    std::lock_guard<std::mutex> held(mutex_);
    return read_locked<std::string>(connection_->atom(target.c_str()), started);
}

// Reads the property in pieces of kPropertyChunk 32-bit units and deletes it when done, which also
// signals an INCR owner to write its next chunk. `offset` counts 32-bit units: 4 MiB of 8-bit
// items advance it by 1048576.
template <class Bytes>
X11SelectionReader::Take X11SelectionReader::take_property(::Window window,
                                                           BasicSelectionRead<Bytes>& out) {
    using Byte = typename Bytes::value_type;
    Display* display = connection_->display();
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        int status = XGetWindowProperty(display, window, property_, offset, kPropertyChunk, False,
                                        AnyPropertyType, &type, &format, &items, &after, &data);
        if (status != Success || type == None) {
            if (data != nullptr)
                XFree(data);
            return Take::kMissing;
        }
        // Items of 16 and 32 bits arrive packed into 2 and 4 bytes.
        const std::size_t item_bytes = format == 8 ? 1 : format == 16 ? 2 : 4;
        // `room` is the byte budget left under max_bytes, and `after` is in bytes. Example: with 9
        // MiB already read, a 10 MiB limit and 2 MiB of 8-bit items, 2 MiB exceeds the 1 MiB left,
        // so the property is deleted and the read is too large.
        const std::size_t room = limits_.max_bytes - std::min(limits_.max_bytes, out.bytes.size());
        if (items > room / item_bytes || after > room - items * item_bytes) {
            if (data != nullptr)
                XFree(data);
            XDeleteProperty(display, window, property_);
            XFlush(display);
            return Take::kTooLarge;
        }
        // Only the first piece of an empty buffer reserves; items * item_bytes + after is the
        // property's whole size.
        if (offset == 0 && out.bytes.empty())
            out.bytes.reserve(items * item_bytes + after);  // the whole property
        char* type_name = XGetAtomName(display, type);
        out.type = type_name != nullptr ? type_name : "";
        if (type_name != nullptr)
            XFree(type_name);
        out.format = format;
        // Xlib hands 32-bit items as longs and 16-bit items as shorts.
        if (format == 8) {
            out.bytes.insert(out.bytes.end(), data, data + items);
        }
        for (unsigned long i = 0; format != 8 && i < items; ++i) {
            if (format == 16) {
                // Items are stored little-endian; for 32-bit items only the low 32 bits of each
                // long are kept.
                auto value = static_cast<uint16_t>(reinterpret_cast<short*>(data)[i]);
                out.bytes.push_back(static_cast<Byte>(value & 0xff));
                out.bytes.push_back(static_cast<Byte>(value >> 8));
            } else {
                auto value = static_cast<uint32_t>(reinterpret_cast<long*>(data)[i]);
                for (int b = 0; b < 4; ++b)
                    out.bytes.push_back(static_cast<Byte>((value >> (8 * b)) & 0xff));
            }
        }
        if (data != nullptr)
            XFree(data);
        if (after == 0)
            break;
        offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
    }
    XDeleteProperty(display, window, property_);
    XFlush(display);
    return Take::kTaken;
}

template <class Bytes>
BasicSelectionRead<Bytes> X11SelectionReader::read_locked(Atom target, Started started) {
    Display* display = connection_->display();
    BasicSelectionRead<Bytes> result;
    // The owner's reply follows every event sent before it; those are of earlier reads, and
    // owner changes before this read say nothing about it.
    const bool owned = XGetSelectionOwner(display, clipboard_) != None;
    while (XPending(display) > 0) {
        XEvent stale;
        XNextEvent(display, &stale);
    }
    if (!owned) {
        result.status = SelectionReadStatus::kNoOwner;
        return result;
    }
    RequestorWindow requestor(display, connection_->root());
    XConvertSelection(display, clipboard_, target, property_, requestor.window, CurrentTime);
    XFlush(display);

    // Phase 1: the owner's SelectionNotify.
    const auto answer_deadline =
        std::min(end_of(started, 0), Clock::now() + limits_.answer_timeout);
    bool answered = false;
    bool has_property = false;
    while (!answered) {
        if (!connection_->wait_for_event(answer_deadline)) {
            result.status = SelectionReadStatus::kTimedOut;
            return result;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (is_owner_change(event)) {
            result.status = SelectionReadStatus::kOwnerChanged;
            return result;
        }
        // Only a SelectionNotify for this read's window counts; one with property None marks a
        // refusal.
        if (event.type == SelectionNotify && event.xselection.requestor == requestor.window &&
            event.xselection.selection == clipboard_) {
            answered = true;
            has_property = event.xselection.property != None;
        }
    }
    const Take taken = has_property ? take_property(requestor.window, result) : Take::kMissing;
    if (taken != Take::kTaken) {
        result.status = taken == Take::kTooLarge ? SelectionReadStatus::kTooLarge
                                                 : SelectionReadStatus::kRefused;
        result.bytes = {};
        return result;
    }
    if (result.type != "INCR") {
        result.status = SelectionReadStatus::kOk;
        return result;
    }
    // The INCR value is the owner's lower bound of the size.
    std::size_t size_hint = 0;
    // The first up to 4 bytes are little-endian, e.g. 0x00,0x10,0x00,0x00 gives 4096.
    // take_property has already deleted the INCR property, which starts the owner's stream.
    for (std::size_t b = std::min<std::size_t>(result.bytes.size(), 4); b-- > 0;)
        size_hint = (size_hint << 8) | static_cast<std::uint8_t>(result.bytes[b]);
    return read_increments<Bytes>(requestor.window, started, size_hint);
}

// Phase 2: INCR chunks, each announced by a new value of the property; an empty one ends.
template <class Bytes>
BasicSelectionRead<Bytes> X11SelectionReader::read_increments(::Window window, Started started,
                                                              std::size_t size_hint) {
    using Read = BasicSelectionRead<Bytes>;
    Display* display = connection_->display();
    Read whole;
    whole.format = 8;
    // Room for what the owner announced, within the limit: no copy as the data grows.
    whole.bytes.reserve(std::min(size_hint, limits_.max_bytes));
    for (;;) {
        // Recomputed for each chunk, so every byte received extends the deadline up to `longest`.
        const auto end = end_of(started, whole.bytes.size());
        const auto chunk_deadline = std::min(end, Clock::now() + limits_.answer_timeout);
        bool chunk_ready = false;
        while (!chunk_ready) {
            if (!connection_->wait_for_event(chunk_deadline)) {
                // Passing the overall deadline is too slow; missing only the per-chunk answer
                // timeout is a truncation.
                const bool late = Clock::now() >= end;
                return Read{late ? SelectionReadStatus::kTooSlow : SelectionReadStatus::kTruncated,
                            {},
                            8,
                            {}};
            }
            XEvent event;
            XNextEvent(display, &event);
            if (is_owner_change(event))
                return Read{SelectionReadStatus::kOwnerChanged, {}, 8, {}};
            chunk_ready = event.type == PropertyNotify && event.xproperty.window == window &&
                          event.xproperty.atom == property_ &&
                          event.xproperty.state == PropertyNewValue;
        }
        // A chunk that arrives after the deadline is still refused as too slow.
        if (Clock::now() >= end)
            return Read{SelectionReadStatus::kTooSlow, {}, 8, {}};
        const std::size_t before = whole.bytes.size();
        const Take taken = take_property(window, whole);
        if (taken == Take::kTooLarge)
            return Read{SelectionReadStatus::kTooLarge, {}, 8, {}};
        if (taken == Take::kMissing)
            continue;  // already consumed
        // An empty chunk adds no bytes and ends the transfer; take_property has already deleted
        // it.
        if (whole.bytes.size() == before)
            break;
    }
    whole.status = SelectionReadStatus::kOk;
    return whole;
}

}  // namespace tavrinel::platform::x11
