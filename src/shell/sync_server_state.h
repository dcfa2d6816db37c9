// The sync server's managed state ("syncState") as the shell registers and passes it.
#pragma once

#include "sync_server/sync_server_state.h"

namespace tavrinel::shell {

using sync_server::new_sync_server_state;
using sync_server::PendingApproval;
using sync_server::SyncServerState;

}  // namespace tavrinel::shell
