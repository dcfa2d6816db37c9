// The two calls in their order; a failed history call counts as "not cleared".
#include "history/system_history_clear.h"

namespace tavrinel::history {

Result<bool> clear_system_clipboard_history(platform::SystemClipboardHistory& history) {
    TAVRINEL_CHECK(history.clear_clipboard());
    return history.clear_history();
}

}  // namespace tavrinel::history
