// Managed state shared by the sync commands, the listener and the phone threads ("syncState").
// Each member is shared and locked on its own; `stop` is an atomic flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/guarded.h"
#include "shell/app_state.h"

namespace tavrinel::shell {

struct PendingApproval {
    std::string device_id;
    std::string device_name;
    std::string peer_address;
    bool operator==(const PendingApproval&) const = default;
};

template <class T>
using SharedGuarded = std::shared_ptr<Guarded<T>>;

struct SyncServerState {
    SharedGuarded<std::size_t> connected;
    SharedGuarded<bool> running;
    SharedGuarded<std::string> address;
    std::shared_ptr<std::atomic<bool>> stop;
    SharedGuarded<std::string> token;
    SharedGuarded<std::map<std::string, PendingApproval>> pending;
    SharedGuarded<std::set<std::string>> approved;
    SharedGuarded<std::set<std::string>> rejected;
    // The same object as AppState::clipboard_lock.
    SharedClipboard clipboard_lock;
};

// Every member fresh and empty (0, false, empty texts and collections) but the shared
// clipboard lock, which is `clipboard_lock` itself.
SyncServerState new_sync_server_state(SharedClipboard clipboard_lock);

}  // namespace tavrinel::shell
