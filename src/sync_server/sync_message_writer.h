// The exact text the desktop writes for a phone message: compact JSON, "type" before
// "payload", every payload and record member in protocol order, absent values as null.
#pragma once

#include <string>

#include "sync_server/sync_message.h"

namespace tavrinel::sync_server {

std::string write_sync_message(const SyncMessage& message);

}  // namespace tavrinel::sync_server
