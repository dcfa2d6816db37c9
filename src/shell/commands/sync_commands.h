// Bodies of the five sync commands; each replies the server's status snapshot.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// Takes the state by value because it is moved into the start request. The other bodies only
// borrow it.
Result<Reply> start_mobile_sync_server_body(std::shared_ptr<SyncServerState> state,
                                            platform::Platform& platform);
// Stopping, reading and deciding all work on the shared state, so all of them see the same server.
Result<Reply> stop_mobile_sync_server_body(const std::shared_ptr<SyncServerState>& state);
Result<Reply> get_sync_server_info_body(const std::shared_ptr<SyncServerState>& state);
Result<Reply> approve_mobile_sync_request_body(const std::shared_ptr<SyncServerState>& state,
                                               const std::string& device_id);
// Fails when decide_sync_request fails for device_id.
Result<Reply> reject_mobile_sync_request_body(const std::shared_ptr<SyncServerState>& state,
                                              const std::string& device_id);

}  // namespace tavrinel::shell::commands
