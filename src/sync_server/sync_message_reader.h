// Reading one phone message from the text of a WebSocket text frame: lenient about form
// (either member order, an array form, unknown members skipped), strict about content.
#pragma once

#include <string_view>

#include "common/result.h"
#include "sync_server/sync_message.h"

namespace tavrinel::sync_server {

// The message, or an error text "MESSAGE at line L column C" that reaches the phone verbatim.
// Keeps no state; safe to call from every connection thread at once.
Result<SyncMessage> parse_sync_message(std::string_view text);

}  // namespace tavrinel::sync_server
