// Listener: a non-blocking accept loop polled every 120 ms. Connection: the handshake, then
// messages one after another with a 250 ms receive timeout between stop checks.
#include "sync_server/sync_listener.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "common/stderr_log.h"
#include "sync_server/sync_message_handler.h"
#include "sync_server/tcp_socket.h"
#include "sync_server/websocket_connection.h"

namespace tavrinel::sync_server {
namespace {

constexpr std::chrono::milliseconds kAcceptPoll{120};
constexpr std::chrono::milliseconds kReceiveTimeout{250};
constexpr std::chrono::milliseconds kSendTimeout{10'000};
constexpr const char* kPrefix = "[Tavrinel Sync] ";

void log(const std::string& line) {
    write_stderr_line(kPrefix + line);
}

template <class Job>
void start_detached(Job job) {
    try {
        std::thread(std::move(job)).detach();
    } catch (const std::exception&) {
        std::abort();
    }
}

bool run_is_over(const SyncServerState& state, std::uint64_t run) {
    return state.stop->load() || state.run->load() != run;
}

// The stopped values, as the stop command sets them.
void reset_to_stopped(SyncServerState& state) {
    *state.running->lock_ignoring_poison() = false;
    *state.connected->lock_ignoring_poison() = 0;
    state.token->lock_ignoring_poison()->clear();
    state.pending->lock_ignoring_poison()->clear();
    state.approved->lock_ignoring_poison()->clear();
    state.rejected->lock_ignoring_poison()->clear();
}

struct ConnectionContext {
    TcpSocket socket;
    std::filesystem::path db_path;
    std::shared_ptr<SyncServerState> state;
    platform::Clipboard* clipboard;
    std::uint64_t run;
    std::shared_ptr<std::atomic<std::size_t>> live;
};

void serve_connection(ConnectionContext& context, const std::string& peer) {
    SyncServerState& state = *context.state;
    Result<WebSocketConnection> opened = WebSocketConnection::accept(std::move(context.socket));
    if (!opened) {
        log("WebSocket handshake failed: " + opened.error());
        return;
    }
    WebSocketConnection& ws = *opened;
    (void)ws.socket().set_receive_timeout(kReceiveTimeout);
    SyncConnectionState connection;
    SyncMessageContext message_context{context.db_path, peer, state, *context.clipboard};
    for (;;) {
        if (run_is_over(state, context.run)) {
            (void)ws.send_close();
            break;
        }
        Result<std::optional<WsEvent>> event = ws.read();
        if (!event) {
            log("Client " + peer + " disconnected: " + event.error());
            break;
        }
        if (!*event)
            continue;
        WsEvent& e = **event;
        if (e.kind == WsEvent::Kind::text) {
            std::optional<std::string> reply =
                handle_sync_message(e.data, message_context, connection);
            if (reply && !ws.send_text(*reply))
                break;
        } else if (e.kind == WsEvent::Kind::ping) {
            (void)ws.send_pong(e.data);
        } else if (e.kind == WsEvent::Kind::close) {
            (void)ws.send_close();
            break;
        }
    }
    // A newer run owns the shared members; only this run's own traces are removed.
    if (state.run->load() == context.run) {
        if (connection.counted) {
            auto connected = state.connected->lock_ignoring_poison();
            if (*connected > 0)
                --*connected;
        } else if (connection.paired_device_id) {
            state.pending->lock_ignoring_poison()->erase(*connection.paired_device_id);
        }
    }
    log("Client disconnected: " + peer);
}

void handle_sync_connection(ConnectionContext context) {
    std::string peer = context.socket.peer_text();
    log("Client connected: " + peer);
    (void)context.socket.set_non_blocking(false);
    (void)context.socket.set_send_timeout(kSendTimeout);
    serve_connection(context, peer);
    --*context.live;
}

}  // namespace

void run_sync_listener(const SyncListenerContext& context) {
    SyncServerState& state = *context.state;
    std::string address = local_ipv4_address();
    *state.address->lock_ignoring_poison() = address;
    std::string bind_text = "0.0.0.0:" + std::to_string(context.port);
    Result<TcpSocket> listener = TcpSocket::listen_all_ipv4(context.port);
    if (!listener) {
        log("Failed to bind " + bind_text + ": " + listener.error());
        *state.running->lock_ignoring_poison() = false;
        return;
    }
    if (Status blocking = listener->set_non_blocking(true); !blocking) {
        log("Failed to make listener non-blocking: " + blocking.error());
        *state.running->lock_ignoring_poison() = false;
        return;
    }
    std::uint16_t port = listener->local_port() ? *listener->local_port() : context.port;
    if (context.listening_port)
        context.listening_port->store(port);
    *state.running->lock_ignoring_poison() = true;
    log("Server listening on " + address + ":" + std::to_string(port));
    auto live = std::make_shared<std::atomic<std::size_t>>(0);
    while (!run_is_over(state, context.run)) {
        Result<std::optional<TcpSocket>> accepted = listener->accept();
        if (!accepted) {
            log("Accept failed: " + accepted.error());
            std::this_thread::sleep_for(kAcceptPoll);
            continue;
        }
        if (!*accepted) {
            std::this_thread::sleep_for(kAcceptPoll);
            continue;
        }
        if (live->load() >= kMaxConnections)
            continue;  // closed at once by the socket's destructor
        ++*live;
        start_detached(
            [connection = ConnectionContext{std::move(**accepted), context.db_path, context.state,
                                            context.clipboard, context.run, live}]() mutable {
                handle_sync_connection(std::move(connection));
            });
    }
    if (state.run->load() == context.run)
        reset_to_stopped(state);
    log("Server stopped");
}

void start_sync_listener_thread(SyncListenerContext context) {
    start_detached([context = std::move(context)] { run_sync_listener(context); });
}

}  // namespace tavrinel::sync_server
