// The listener thread of one run and the thread of each phone connection.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/result.h"
#include "platform/api/clipboard.h"
#include "platform/api/system_io.h"
#include "sync_server/sync_server_state.h"
#include "sync_server/tcp_socket.h"

namespace tavrinel::sync_server {

// Connections served at once. A further one takes the place of the oldest connection that has
// not shown the run's token, which is closed; when all of them have shown it, the new one is
// answered 503 and closed as soon as it is accepted.
inline constexpr std::size_t kMaxConnections = 32;
// Connections from one address that have not yet shown the run's token; a further one from
// that address is answered 503 and closed at once. Phones that show the token do not count.
inline constexpr std::size_t kMaxUnpairedConnectionsPerAddress = 4;
// The largest message of a connection that is not approved: pairing requests and pings are
// far smaller, and only an approved phone sends clips.
inline constexpr std::uint64_t kMaxUnpairedMessageBytes = std::uint64_t{64} * 1024;
// Time from the handshake to a pairing request with the run's token; a connection without one
// is then closed. One that showed the token waits for the user's decision without a limit.
inline constexpr std::chrono::milliseconds kPairingRequestTimeout{15'000};
// Bytes that unfinished messages of all connections of a run may hold together: four messages
// of the largest size.
inline constexpr std::uint64_t kMaxUnfinishedMessageBytes = 256ull << 20;

struct SyncListenerContext {
    // Listening and non-blocking (open_sync_listener).
    TcpListener listener;
    std::filesystem::path db_path;
    std::shared_ptr<SyncServerState> state;
    platform::Clipboard* clipboard = nullptr;  // lives as long as the process
    platform::SystemIo* system_io = nullptr;   // the same; takes the lines for standard error
    // The run this listener serves (SyncServerState::run when it was started).
    std::uint64_t run = 0;
    // Set to the bound port once listening (for callers that asked for port 0).
    std::shared_ptr<std::atomic<std::uint16_t>> listening_port;
    std::chrono::milliseconds pairing_timeout = kPairingRequestTimeout;
    std::uint64_t unfinished_message_bytes = kMaxUnfinishedMessageBytes;
};

// The listening socket of a run on every IPv4 interface, non-blocking. On failure writes its
// log line through `io` and fails with the same text ("Failed to bind 0.0.0.0:9876: {system
// text}").
Result<TcpListener> open_sync_listener(platform::SystemIo& io, platform::Sockets& sockets,
                                       std::uint16_t port);

// The listener's body; returns after a stop or a newer run.
void run_sync_listener(SyncListenerContext context);

// Starts run_sync_listener on a detached thread; ends the process when no thread can be made.
void start_sync_listener_thread(SyncListenerContext context);

}  // namespace tavrinel::sync_server
