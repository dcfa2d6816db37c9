// Construction of the sync server's shared state.
// A program start always begins with the server stopped and nothing remembered.
#include "sync_server/sync_server_state.h"

namespace tavrinel::sync_server {

SyncServerState new_sync_server_state(capture::SharedClipboard clipboard_lock,
                                      platform::Sockets& sockets) {
    return SyncServerState{
        std::make_shared<Guarded<std::size_t>>(0),
        std::make_shared<Guarded<bool>>(false),
        std::make_shared<Guarded<std::string>>(),
        std::make_shared<std::atomic<bool>>(false),
        std::make_shared<Guarded<std::string>>(),
        std::make_shared<Guarded<std::map<std::string, PendingApproval>>>(),
        std::make_shared<Guarded<std::set<std::string>>>(),
        std::make_shared<Guarded<std::set<std::string>>>(),
        std::move(clipboard_lock),
        std::make_shared<std::atomic<std::uint64_t>>(0),
        sockets,
        std::make_shared<PhoneWork>(),
    };
}

}  // namespace tavrinel::sync_server
