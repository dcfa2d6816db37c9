// set_suppressed_hash: the one writer-side step of the suppression protocol; it never holds
// the clipboard lock at the same time.
#include "capture/clipboard_access.h"

namespace tavrinel::capture {

Status set_suppressed_hash(SuppressedHashCell& cell, std::optional<std::string> value) {
    TAVRINEL_TRY(auto held, cell.lock());
    *held = std::move(value);
    return ok_status();
}

}  // namespace tavrinel::capture
