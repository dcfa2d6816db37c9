// The exact text the desktop writes for a phone message: compact JSON, "type" before
// "payload", every payload and record member in protocol order, absent values as null.
#pragma once

#include <cstddef>
#include <string>

#include "sync_server/sync_message.h"

namespace tavrinel::sync_server {

// `expected_length`, when known, is the text's length: it is built in one allocation.
std::string write_sync_message(const SyncMessage& message, std::size_t expected_length = 0);

}  // namespace tavrinel::sync_server
