// set_suppressed_hash: the one writer-side step of the suppression protocol; it never holds
// the clipboard lock at the same time. lock_for_write: the bounded, counted wait of every writer.
#include "capture/clipboard_access.h"

namespace tavrinel::capture {

Result<ClipboardLock::Lock> lock_for_write(ClipboardLock& lock, std::chrono::milliseconds wait) {
    TAVRINEL_TRY(auto held, lock.lock_within(wait, kClipboardBusyMessage));
    ++*held;
    return held;
}

Status set_suppressed_hash(SuppressedHashCell& cell, std::optional<std::string> value) {
    TAVRINEL_TRY(auto held, cell.lock());
    *held = std::move(value);
    return ok_status();
}

}  // namespace tavrinel::capture
