// Reads targets of the CLIPBOARD selection on a connection of its own: XConvertSelection,
// whole properties, INCR transfers, and a time limit after which the owner counts as busy.
#pragma once

#include <chrono>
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
    static Result<std::unique_ptr<X11SelectionReader>> create(const std::string& display_name,
                                                              std::chrono::milliseconds timeout);
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The names of the targets the owner offers. Safe to call from any thread. A successful
    // answer is kept for `generation` (the watcher's count of owner changes; 0 keeps nothing)
    // and the same owner window, so the reads of one copy ask the owner only once.
    TargetsRead read_targets(std::uint32_t generation);
    // Drops the kept answer: our own window takes the selection again for each write.
    void forget_targets();
    // One target's data. `timeout` applies to the answer and to each INCR chunk.
    SelectionRead read(const std::string& target);

  private:
    X11SelectionReader(std::unique_ptr<X11Connection> connection,
                       std::chrono::milliseconds timeout);
    SelectionRead read_locked(Atom target);
    // Reads and deletes the whole property; false when it is missing.
    bool take_property(::Window window, SelectionRead& out);

    std::unique_ptr<X11Connection> connection_;
    std::chrono::milliseconds timeout_;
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
