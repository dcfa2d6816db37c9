// Clearing the system clipboard and its history, the system side of "clear_clip_history".
// A main-thread task, like every call of the system's history service.
#pragma once

#include "common/result.h"
#include "platform/api/system_clipboard_history.h"

namespace tavrinel::history {

// Empties the clipboard through the history service (its error ends the task), then the
// history: whether the history was cleared.
Result<bool> clear_system_clipboard_history(platform::SystemClipboardHistory& history);

}  // namespace tavrinel::history
