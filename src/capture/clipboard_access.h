// The shared pieces through which the program reaches the system clipboard: the one clipboard
// lock and the content hash of the program's own next write, which the monitor skips.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/guarded.h"
#include "common/result.h"

namespace tavrinel::capture {

// Held by every clipboard write of the program, for the write alone; it guards the count of
// writes that took it. The monitor reads the clipboard without it and compares the count
// before and after each read, so a read that a write of ours overlapped is never stored. One
// instance is shared by the application state, the sync server state and the monitor.
using ClipboardLock = Guarded<std::uint64_t>;
using SharedClipboard = std::shared_ptr<ClipboardLock>;

// The longest a write waits for the lock. Only another write of ours holds it for longer than
// an instant (the monitor takes it just to read the count), so a write never waits on
// another program; the bound keeps the event loop answering should a write of ours hang.
inline constexpr std::chrono::milliseconds kClipboardWriteLockWait{250};

inline constexpr const char* kClipboardBusyMessage =
    "The clipboard is busy: another clipboard write has not finished. Try again.";

// The clipboard lock for a write, counted as one: waits no longer than `wait`, then fails
// with kClipboardBusyMessage ("A shared application lock was poisoned." when poisoned).
Result<ClipboardLock::Lock> lock_for_write(
    ClipboardLock& lock, std::chrono::milliseconds wait = kClipboardWriteLockWait);

// The content hash of the program's own next clipboard write, none when there is none.
using SuppressedHashCell = Guarded<std::optional<std::string>>;
using SharedSuppressedHash = std::shared_ptr<SuppressedHashCell>;

// Replaces the stored hash under its mutex. A poisoned mutex fails with
// "A shared application lock was poisoned." and the new value is dropped.
Status set_suppressed_hash(SuppressedHashCell& cell, std::optional<std::string> value);

}  // namespace tavrinel::capture
