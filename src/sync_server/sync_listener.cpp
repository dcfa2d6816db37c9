// Listener: a non-blocking accept loop polled every 120 ms; a connection that takes the place
// of an older one ends that one by shutting its socket down. Connection: the handshake, then
// messages one after another with a 250 ms receive timeout between checks of the stop and of
// the pairing deadline; small messages until the phone is approved.
#include "sync_server/sync_listener.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "common/stderr_log.h"
#include "sync_server/sync_connection_places.h"
#include "sync_server/sync_message_handler.h"
#include "sync_server/websocket_connection.h"

namespace tavrinel::sync_server {
namespace {

// How long the accept loop sleeps when nothing is pending or accept fails. This sets how soon a
// stop or a newer run is noticed. It also bounds the send of a refusal.
constexpr std::chrono::milliseconds kAcceptPoll{120};
// A read returns after at most this long, so the loop can check the stop and the pairing deadline
// again.
constexpr std::chrono::milliseconds kReceiveTimeout{250};
// Bounds each send, so a phone that stops reading cannot hold its thread indefinitely.
constexpr std::chrono::milliseconds kSendTimeout{10'000};
constexpr const char* kPrefix = "[Tavrinel Sync] ";

void log(platform::SystemIo& io, const std::string& line) {
    write_stderr_line(io, kPrefix + line);
}

template <class Job>
void start_detached(Job job) {
    // A thread that cannot be created ends the process.
    try {
        std::thread(std::move(job)).detach();
    } catch (const std::exception&) {
        std::abort();
    }
}

// A run ends when stop is set, or when the run counter moves on because a newer run has started.
bool run_is_over(const SyncServerState& state, std::uint64_t run) {
    return state.stop->load() || state.run->load() != run;
}

// The stopped values, as the stop command sets them.
void reset_to_stopped(SyncServerState& state) {
    *state.running->lock_ignoring_poison() = false;
    *state.connected->lock_ignoring_poison() = 0;
    // Clearing the token means tokens_match rejects every pairing request until a new token is
    // set.
    state.token->lock_ignoring_poison()->clear();
    state.pending->lock_ignoring_poison()->clear();
    state.approved->lock_ignoring_poison()->clear();
    state.rejected->lock_ignoring_poison()->clear();
}

// Owns the socket and the place. The place is given back when the context is destroyed, at the end
// of the connection's thread.
struct ConnectionContext {
    TcpSocket socket;
    std::filesystem::path db_path;
    std::shared_ptr<SyncServerState> state;
    platform::Clipboard* clipboard;
    platform::SystemIo* system_io;
    std::uint64_t run;
    SyncConnectionPlaces::Place place;
    std::uint64_t serial;
    std::shared_ptr<WsByteBudget> budget;
    std::chrono::milliseconds pairing_timeout;
};

// Each iteration checks the stop, then the pairing deadline, then reads one event.
void serve_connection(ConnectionContext& context, const std::string& peer) {
    SyncServerState& state = *context.state;
    Result<WebSocketConnection> opened =
        WebSocketConnection::accept(std::move(context.socket), context.budget);
    if (!opened) {
        log(*context.system_io, "WebSocket handshake failed: " + opened.error());
        return;
    }
    WebSocketConnection& ws = *opened;
    (void)ws.socket().set_receive_timeout(kReceiveTimeout);
    // The limit stays small until the phone is approved; it is raised after a message approves it.
    ws.set_message_limit(kMaxUnpairedMessageBytes);
    // Measured from the handshake, not from the TCP accept.
    const auto pairing_deadline = std::chrono::steady_clock::now() + context.pairing_timeout;
    SyncConnectionState connection;
    // The serial tags the pending approvals that this connection adds, so only they are removed
    // when it ends.
    connection.serial = context.serial;
    SyncMessageContext message_context{context.db_path, peer, state, *context.clipboard,
                                       *context.system_io};
    for (;;) {
        // The close frame is sent before leaving, so the phone is told the server stopped.
        if (run_is_over(state, context.run)) {
            (void)ws.send_close();
            break;
        }
        // Applies only until the token is accepted. After that the connection may wait for
        // approval without limit.
        if (!connection.token_accepted && std::chrono::steady_clock::now() >= pairing_deadline) {
            log(*context.system_io,
                "Client " + peer + " disconnected: no pairing request with the current token " +
                    "within " + std::to_string(context.pairing_timeout.count()) + " ms");
            (void)ws.send_close();
            break;
        }
        // An empty optional (no complete event yet) loops back to the checks.
        Result<std::optional<WsEvent>> event = ws.read();
        if (!event) {
            log(*context.system_io, "Client " + peer + " disconnected: " + event.error());
            break;
        }
        if (!*event)
            continue;
        WsEvent& e = **event;
        if (e.kind == WsEvent::Kind::text) {
            std::optional<SyncReply> reply =
                handle_sync_message(e.data, message_context, connection);
            // Marking the place paired stops it counting against the address. It also stops a
            // newer connection from taking its place.
            if (connection.token_accepted)
                context.place.mark_paired();
            // The larger limit applies only from the next message on.
            if (connection.approved_device_id)
                ws.set_message_limit(kMaxMessageBytes);
            // A failed send ends the connection.
            if (reply && !ws.send_text(reply->text))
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
            // Guards against decrementing below zero, for example after reset_to_stopped has set
            // the counter to 0.
            if (*connected > 0)
                --*connected;
        }
        // Removes only the pending approvals this connection added.
        remove_own_pending_approvals(state, connection);
    }
    log(*context.system_io, "Client disconnected: " + peer);
}

void handle_sync_connection(ConnectionContext context) {
    // Taken before the socket is moved into the WebSocket.
    std::string peer = context.socket.peer_text();
    log(*context.system_io, "Client connected: " + peer);
    (void)context.socket.set_send_timeout(kSendTimeout);
    serve_connection(context, peer);
}

}  // namespace

Result<TcpListener> open_sync_listener(platform::SystemIo& io, platform::Sockets& sockets,
                                       std::uint16_t port) {
    // Binds on every IPv4 interface.
    Result<TcpListener> listener = TcpListener::listen_all_ipv4(sockets, port);
    if (!listener) {
        std::string failure =
            "Failed to bind 0.0.0.0:" + std::to_string(port) + ": " + listener.error();
        log(io, failure);
        return fail(std::move(failure));
    }
    // Non-blocking, so accept returns at once and the loop can notice a stop.
    if (Status blocking = listener->set_non_blocking(true); !blocking) {
        std::string failure = "Failed to make listener non-blocking: " + blocking.error();
        log(io, failure);
        return fail(std::move(failure));
    }
    return listener;
}

void run_sync_listener(SyncListenerContext context) {
    SyncServerState& state = *context.state;
    // The address shown to the user is published before the server is marked running.
    std::string address = local_ipv4_address(state.sockets);
    *state.address->lock_ignoring_poison() = address;
    TcpListener& listener = context.listener;
    // A port that cannot be read is reported as 0.
    std::uint16_t port = listener.local_port() ? *listener.local_port() : 0;
    if (context.listening_port)
        context.listening_port->store(port);
    *state.running->lock_ignoring_poison() = true;
    log(*context.system_io, "Server listening on " + address + ":" + std::to_string(port));
    // Places and the byte budget belong to this run and are shared with all its connections.
    auto places =
        std::make_shared<SyncConnectionPlaces>(kMaxConnections, kMaxUnpairedConnectionsPerAddress);
    auto budget = std::make_shared<WsByteBudget>(context.unfinished_message_bytes);
    // Incremented before each use, so the first connection's serial is 1.
    std::uint64_t serial = 0;
    while (!run_is_over(state, context.run)) {
        // Accept yields an error, nothing pending, or a socket.
        Result<std::optional<TcpSocket>> accepted = listener.accept();
        if (!accepted) {
            log(*context.system_io, "Accept failed: " + accepted.error());
            std::this_thread::sleep_for(kAcceptPoll);
            continue;
        }
        if (!*accepted) {
            std::this_thread::sleep_for(kAcceptPoll);
            continue;
        }
        TcpSocket& socket = **accepted;
        std::optional<SyncConnectionPlaces::Place> place =
            SyncConnectionPlaces::take(places, socket.peer_host(), socket.shut_down_call());
        if (!place) {
            // The answer fits the fresh socket's buffer; the timeout only bounds the listener.
            (void)socket.set_send_timeout(kAcceptPoll);
            WebSocketConnection::refuse_for_lack_of_place(socket);
            continue;  // closed at once by the socket's destructor
        }
        // The context, with the socket and place, is moved into the thread. If the thread cannot
        // start, the process aborts.
        start_detached([connection = ConnectionContext{
                            std::move(**accepted), context.db_path, context.state,
                            context.clipboard, context.system_io, context.run, std::move(*place),
                            ++serial, budget, context.pairing_timeout}]() mutable {
            handle_sync_connection(std::move(connection));
        });
    }
    // A newer run keeps its own state; only the run still current is reset.
    if (state.run->load() == context.run)
        reset_to_stopped(state);
    log(*context.system_io, "Server stopped");
}

void start_sync_listener_thread(SyncListenerContext context) {
    // The context moves into the detached thread, which owns it until the run ends.
    start_detached(
        [context = std::move(context)]() mutable { run_sync_listener(std::move(context)); });
}

}  // namespace tavrinel::sync_server
