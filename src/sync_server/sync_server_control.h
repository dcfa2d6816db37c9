// Starting and stopping a run, the user's decisions on waiting phones, the pairing token and
// the status snapshot that every sync command replies.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/clipboard.h"
#include "platform/api/random.h"
#include "sync_server/sync_listener.h"
#include "sync_server/sync_server_state.h"

namespace tavrinel::sync_server {

struct SyncServerInfo {
    bool running = false;
    std::string address;
    std::uint16_t port = kSyncServerPort;
    std::string qr_svg;
    std::size_t connected_clients = 0;
    std::string pairing_uri;
    std::vector<PendingApproval> pending_approvals;
};

// 18 random bytes in URL-safe Base64 without padding (24 characters).
Result<std::string> make_pairing_token(platform::Random& random);

SyncServerInfo build_sync_server_info(SyncServerState& state);
// Compact JSON with the keys "running", "address", "port", "qrSvg", "connectedClients",
// "pairingUri", "pendingApprovals" in this order.
std::string write_sync_server_info(const SyncServerInfo& info);

struct SyncStartRequest {
    std::shared_ptr<SyncServerState> state;
    // Called only when no run is active; its error fails the start unchanged.
    std::function<Result<std::filesystem::path>()> database_path;
    platform::Random* random = nullptr;
    platform::Clipboard* clipboard = nullptr;
    // Takes the server's lines for standard error; lives as long as the process.
    platform::SystemIo* system_io = nullptr;
    std::uint16_t port = kSyncServerPort;
    std::shared_ptr<std::atomic<std::uint16_t>> listening_port;
    // Smaller values let tests reach these limits quickly.
    std::chrono::milliseconds pairing_timeout = kPairingRequestTimeout;
    std::uint64_t unfinished_message_bytes = kMaxUnfinishedMessageBytes;
};

// Starts a run unless one is active, sleeps 100 ms and returns the snapshot. Fails, changing
// nothing, when the database path cannot be had or the port cannot be opened.
Result<SyncServerInfo> start_sync_server(const SyncStartRequest& request);
// Ends the run, sleeps 180 ms and returns the snapshot.
SyncServerInfo stop_sync_server(SyncServerState& state);
// Moves a waiting phone to the approved or the rejected set.
Result<SyncServerInfo> decide_sync_request(SyncServerState& state, std::string_view device_id,
                                           bool approve);

}  // namespace tavrinel::sync_server
