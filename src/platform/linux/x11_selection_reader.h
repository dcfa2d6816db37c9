// Reads targets of the CLIPBOARD selection on a connection of its own: XConvertSelection,
// whole properties, INCR transfers, a time limit after which the owner counts as busy, and a
// total size and end time after which a read fails.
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
    kOk,         // bytes hold the data
    kNoOwner,    // nobody owns the clipboard
    kRefused,    // the owner answered that it cannot give this target
    kTimedOut,   // the owner did not answer within the time limit
    kTruncated,  // an INCR transfer stopped before its final empty chunk
    kTooLarge,   // the data grew past the read's size limit
    kTooSlow,    // the data was still coming at the read's end time
};

// The most one read may take: more fails the read (kTooLarge), and the memory is freed.
inline constexpr std::size_t kMaxSelectionBytes = std::size_t{256} << 20;

struct SelectionReadLimits {
    // The wait for the owner's answer and for each INCR chunk; past it the owner counts as
    // busy (the answer) or as having stopped (a chunk).
    std::chrono::milliseconds answer_timeout{1000};
    std::size_t max_bytes = kMaxSelectionBytes;
};

struct SelectionRead {
    SelectionReadStatus status = SelectionReadStatus::kNoOwner;
    std::string type;  // name of the property type the owner chose
    int format = 8;    // 8, 16 or 32; items of 16 and 32 bits are packed as 2 and 4 bytes
    std::vector<uint8_t> bytes;
};

struct TargetsRead {
    SelectionReadStatus status = SelectionReadStatus::kNoOwner;
    std::vector<std::string> targets;
};

class X11SelectionReader {
  public:
    using Deadline = std::chrono::steady_clock::time_point;

    static Result<std::unique_ptr<X11SelectionReader>> create(const std::string& display_name,
                                                              SelectionReadLimits limits);
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The names of the targets the owner offers. Safe to call from any thread. A successful
    // answer is kept for `generation` (the watcher's count of owner changes; 0 keeps nothing)
    // and the same owner window, so the reads of one copy ask the owner only once. Every read
    // has ended by `deadline`: as kTimedOut before the answer, as kTooSlow after it.
    TargetsRead read_targets(std::uint32_t generation, Deadline deadline);
    // Drops the kept answer: our own window takes the selection again for each write.
    void forget_targets();
    // One target's data, within `deadline` and the size limit.
    SelectionRead read(const std::string& target, Deadline deadline);

  private:
    enum class Take { kTaken, kMissing, kTooLarge };

    X11SelectionReader(std::unique_ptr<X11Connection> connection, SelectionReadLimits limits);
    SelectionRead read_locked(Atom target, Deadline deadline);
    SelectionRead read_increments(::Window window, Deadline deadline);
    // Reads and deletes the whole property, appending to out.bytes while the total stays
    // within the size limit.
    Take take_property(::Window window, SelectionRead& out);

    std::unique_ptr<X11Connection> connection_;
    SelectionReadLimits limits_;
    Atom clipboard_;
    Atom property_;
    Atom incr_;
    std::mutex mutex_;
    // The last successful TARGETS answer and what it was asked under.
    std::uint32_t kept_generation_ = 0;
    ::Window kept_owner_ = 0;
    TargetsRead kept_targets_;
};

}  // namespace tavrinel::platform::x11
