// The shared pieces through which the program reaches the system clipboard: the one clipboard
// lock and the content hash of the program's own next write, which the monitor skips.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "common/guarded.h"
#include "common/result.h"
#include "platform/api/clipboard.h"

namespace tavrinel::capture {

// Guards no data: whoever reads or writes the system clipboard holds it. One instance is
// shared by the application state, the sync server state and the monitor.
using ClipboardLock = Guarded<std::monostate>;
using SharedClipboard = std::shared_ptr<ClipboardLock>;

inline constexpr const char* kClipboardBusyMessage =
    "The clipboard is busy: another program is still sending its content. Try again.";

// The clipboard lock for a write. A read in progress ends within kClipboardReadTimeLimit, so a
// writer waits no longer than `wait` and then fails with kClipboardBusyMessage
// ("A shared application lock was poisoned." when poisoned).
Result<ClipboardLock::Lock> lock_for_write(
    ClipboardLock& lock, std::chrono::milliseconds wait = platform::kClipboardReadTimeLimit);

// The content hash of the program's own next clipboard write, none when there is none.
using SuppressedHashCell = Guarded<std::optional<std::string>>;
using SharedSuppressedHash = std::shared_ptr<SuppressedHashCell>;

// Replaces the stored hash under its mutex. A poisoned mutex fails with
// "A shared application lock was poisoned." and the new value is dropped.
Status set_suppressed_hash(SuppressedHashCell& cell, std::optional<std::string> value);

}  // namespace tavrinel::capture
