// Managed state shared by the sync commands, the listener and the phone threads ("syncState").
// Each member is shared and locked on its own; `stop` is an atomic flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "capture/clipboard_access.h"
#include "common/guarded.h"
#include "platform/api/sockets.h"
#include "sync_server/phone_work.h"

namespace tavrinel::sync_server {

struct PendingApproval {
    std::string device_id;
    std::string device_name;
    std::string peer_address;
    // The connection that put it in (SyncConnectionState::serial); not part of the snapshot.
    std::uint64_t added_by = 0;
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
    capture::SharedClipboard clipboard_lock;
    // Raised by every start; a listener or phone thread of an earlier run ends when it differs
    // from the run it was started for, and leaves the shared members to the new run.
    std::shared_ptr<std::atomic<std::uint64_t>> run;
    // The system's sockets, which every run listens on; they outlive every run.
    platform::Sockets& sockets;
    // Shared by the phone requests of every run, so that a run's last requests and the next
    // run's first ones stay within one bound.
    std::shared_ptr<PhoneWork> phone_work;
};

inline constexpr std::uint16_t kSyncServerPort = 9876;

// Every member fresh and empty (0, false, empty texts and collections) but the shared
// clipboard lock, which is `clipboard_lock` itself, and the sockets, which are `sockets`;
// phone work with the default bounds.
SyncServerState new_sync_server_state(capture::SharedClipboard clipboard_lock,
                                      platform::Sockets& sockets);

}  // namespace tavrinel::sync_server
