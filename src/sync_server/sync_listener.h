// The listener thread of one run and the thread of each phone connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/api/clipboard.h"
#include "sync_server/sync_server_state.h"

namespace tavrinel::sync_server {

// Connections served at once; a further one is closed as soon as it is accepted.
inline constexpr std::size_t kMaxConnections = 32;

struct SyncListenerContext {
    std::filesystem::path db_path;
    std::shared_ptr<SyncServerState> state;
    platform::Clipboard* clipboard = nullptr;  // lives as long as the process
    std::uint16_t port = kSyncServerPort;
    // The run this listener serves (SyncServerState::run when it was started).
    std::uint64_t run = 0;
    // Set to the bound port once listening (for callers that asked for port 0).
    std::shared_ptr<std::atomic<std::uint16_t>> listening_port;
};

// The listener's body; returns after a stop or a newer run, or when the port cannot be opened.
void run_sync_listener(const SyncListenerContext& context);

// Starts run_sync_listener on a detached thread; ends the process when no thread can be made.
void start_sync_listener_thread(SyncListenerContext context);

}  // namespace tavrinel::sync_server
