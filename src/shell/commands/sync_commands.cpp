// The sync commands hand their work to the sync server module and reply its snapshot.
#include "shell/commands/sync_commands.h"

#include "store/clip_database.h"
#include "sync_server/sync_server_control.h"

namespace tavrinel::shell::commands {
namespace {

// Writes the snapshot as JSON and parses it back into a Reply.
Reply info_reply(const sync_server::SyncServerInfo& info) {
    return Reply::parse(sync_server::write_sync_server_info(info));
}

}  // namespace

// The sync server takes the state and the platform services through the request. Because the
// request holds raw pointers into platform, platform must outlive the running server.
Result<Reply> start_mobile_sync_server_body(std::shared_ptr<SyncServerState> state,
                                            platform::Platform& platform) {
    sync_server::SyncStartRequest request;
    request.state = std::move(state);
    // A deferred lookup that the server calls when it needs the database. It captures platform by
    // reference, and a missing data folder surfaces as that call's error.
    request.database_path = [&platform]() -> Result<std::filesystem::path> {
        TAVRINEL_TRY(std::filesystem::path folder, platform.app.data_folder());
        return store::clip_database_path(platform.system_io, folder);
    };
    request.random = &platform.random;
    request.clipboard = &platform.clipboard;
    request.system_io = &platform.system_io;
    TAVRINEL_TRY(sync_server::SyncServerInfo info, sync_server::start_sync_server(request));
    return info_reply(info);
}

Result<Reply> stop_mobile_sync_server_body(const std::shared_ptr<SyncServerState>& state) {
    // Dereferences state, so a null pointer is not allowed here or in the getters below. The stop
    // itself cannot fail; its snapshot is always replied.
    return info_reply(sync_server::stop_sync_server(*state));
}

Result<Reply> get_sync_server_info_body(const std::shared_ptr<SyncServerState>& state) {
    return info_reply(sync_server::build_sync_server_info(*state));
}

Result<Reply> approve_mobile_sync_request_body(const std::shared_ptr<SyncServerState>& state,
                                               const std::string& device_id) {
    // true approves the device's pending request. The reject body below passes false to the same
    // call, and any error from it is returned instead of a snapshot.
    TAVRINEL_TRY(sync_server::SyncServerInfo info,
                 sync_server::decide_sync_request(*state, device_id, true));
    return info_reply(info);
}

Result<Reply> reject_mobile_sync_request_body(const std::shared_ptr<SyncServerState>& state,
                                              const std::string& device_id) {
    TAVRINEL_TRY(sync_server::SyncServerInfo info,
                 sync_server::decide_sync_request(*state, device_id, false));
    return info_reply(info);
}

}  // namespace tavrinel::shell::commands
