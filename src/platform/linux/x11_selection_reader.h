// Reads targets of the CLIPBOARD selection on a connection of its own: XConvertSelection,
// whole properties, INCR transfers, a time limit after which the owner counts as busy, a total
// size and a pace below which a read fails, and an end to every read when the owner changes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/linux/x11_connection.h"

namespace tavrinel::platform::x11 {

enum class SelectionReadStatus {
    kOk,            // bytes hold the data
    kNoOwner,       // nobody owns the clipboard
    kRefused,       // the owner answered that it cannot give this target
    kTimedOut,      // the owner did not answer within the time limit
    kTruncated,     // an INCR transfer stopped before its final empty chunk
    kTooLarge,      // the data grew past the read's size limit
    kTooSlow,       // the data was still coming at the read's end time
    kOwnerChanged,  // another owner took the clipboard (or the owner left) during the read
};

// The most one read may take: more fails the read (kTooLarge), and the memory is freed.
inline constexpr std::size_t kMaxSelectionBytes = std::size_t{256} << 20;

// The pace a read must keep. Every read may take kReadGrace; each byte received gives it
// 1 / kMinimumReadRate s more, so a transfer that keeps flowing is read to its end (a busy
// machine was seen sending 200 MiB at 17 MiB/s), while an owner that dribbles is cut off. No
// read goes on past kLongestRead: 256 MiB then needs 2.1 MiB/s.
inline constexpr std::chrono::milliseconds kReadGrace{5000};
inline constexpr std::size_t kMinimumReadRate = std::size_t{512} << 10;  // bytes per second
inline constexpr std::chrono::milliseconds kLongestRead{120000};

struct SelectionReadLimits {
    // The wait for the owner's answer and for each INCR chunk; past it the owner counts as
    // busy (the answer) or as having stopped (a chunk).
    std::chrono::milliseconds answer_timeout{1000};
    std::size_t max_bytes = kMaxSelectionBytes;
    // A read still receiving at grace + received / minimum_rate after it began, or at
    // `longest`, fails as kTooSlow.
    std::chrono::milliseconds grace = kReadGrace;
    std::size_t minimum_rate = kMinimumReadRate;
    std::chrono::milliseconds longest = kLongestRead;
};

template <class Bytes = std::vector<uint8_t>>
struct BasicSelectionRead {
    SelectionReadStatus status = SelectionReadStatus::kNoOwner;
    std::string type;  // name of the property type the owner chose
    int format = 8;    // 8, 16 or 32; items of 16 and 32 bits are packed as 2 and 4 bytes
    Bytes bytes;
};
using SelectionRead = BasicSelectionRead<>;
// Text is read straight into the string the api hands on.
using SelectionTextRead = BasicSelectionRead<std::string>;

struct TargetsRead {
    SelectionReadStatus status = SelectionReadStatus::kNoOwner;
    std::vector<std::string> targets;
};

class X11SelectionReader {
  public:
    // When a read began; the reads of one api read share it, and their pace is measured from it.
    using Started = std::chrono::steady_clock::time_point;

    // Fails when the display cannot be opened or has no XFixes extension.
    static Result<std::unique_ptr<X11SelectionReader>> create(const std::string& display_name,
                                                              SelectionReadLimits limits);
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The names of the targets the owner offers. Safe to call from any thread. A successful
    // answer is kept for `generation` (the watcher's count of owner changes; 0 keeps nothing)
    // and the same owner window, so the reads of one copy ask the owner only once. A read that
    // misses the pace begun at `started` ends as kTimedOut before the answer, as kTooSlow
    // after it; any read ends as kOwnerChanged when the owner changes during it.
    TargetsRead read_targets(std::uint32_t generation, Started started);
    // Drops the kept answer: our own window takes the selection again for each write. Never
    // waits for a read in progress.
    void forget_targets();
    // One target's data, at the pace begun at `started` and within the size limit.
    SelectionRead read(const std::string& target, Started started);
    // The same, with the data in a string.
    SelectionTextRead read_text(const std::string& target, Started started);

  private:
    enum class Take { kTaken, kMissing, kTooLarge };

    X11SelectionReader(std::unique_ptr<X11Connection> connection, SelectionReadLimits limits,
                       int fixes_event_base);
    // The time by which a read begun at `started` must end, with `received` bytes so far.
    std::chrono::steady_clock::time_point end_of(Started started, std::size_t received) const;
    template <class Bytes>
    BasicSelectionRead<Bytes> read_locked(Atom target, Started started);
    // `size_hint`: the size the owner announced, which the data is expected to reach.
    template <class Bytes>
    BasicSelectionRead<Bytes> read_increments(::Window window, Started started,
                                              std::size_t size_hint);
    bool is_owner_change(const XEvent& event) const;
    // Reads and deletes the whole property, appending to out.bytes while the total stays
    // within the size limit.
    template <class Bytes>
    Take take_property(::Window window, BasicSelectionRead<Bytes>& out);

    std::unique_ptr<X11Connection> connection_;
    SelectionReadLimits limits_;
    Atom clipboard_;
    Atom property_;
    Atom incr_;
    int fixes_event_base_;
    std::mutex mutex_;  // one read at a time on the connection
    // The last successful TARGETS answer and what it was asked under, with the count of
    // forget_targets calls, which a TARGETS read in progress must not outlive.
    std::mutex kept_mutex_;
    std::uint32_t kept_generation_ = 0;
    ::Window kept_owner_ = 0;
    TargetsRead kept_targets_;
    std::uint64_t forgotten_ = 0;
};

}  // namespace tavrinel::platform::x11
