// One phone's WebSocket over its accepted TCP socket: the bounded opening handshake, reading
// messages with the socket's receive timeout, and sending text, pong and close frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "sync_server/tcp_socket.h"
#include "sync_server/websocket_budget.h"
#include "sync_server/websocket_frames.h"

namespace tavrinel::sync_server {

inline constexpr std::chrono::milliseconds kHandshakeTimeout{10'000};

class WebSocketConnection {
  public:
    // Reads the upgrade request (at most kMaxHandshakeBytes of head, within `timeout`) and
    // answers it. A refused request is answered with a 400 response (426 for another protocol
    // version) before the error returns.
    // Unfinished messages take their bytes from `budget` (none: no shared bound).
    static Result<WebSocketConnection> accept(
        TcpSocket socket, std::shared_ptr<WsByteBudget> budget = nullptr,
        std::chrono::milliseconds timeout = kHandshakeTimeout);

    // Answers a connection that gets no place with a 503 response, before it is closed. The
    // request is not read: the answer does not depend on it.
    static void refuse_for_lack_of_place(TcpSocket& socket);

    TcpSocket& socket() { return socket_; }
    // The largest message accepted from now on.
    void set_message_limit(std::uint64_t bytes) { assembler_.set_message_limit(bytes); }

    // The next message or control frame; none when it is not complete after one receive
    // (at most the receive timeout), so the caller regains control at least that often.
    Result<std::optional<WsEvent>> read();

    Status send_text(std::string_view text);
    Status send_pong(std::string_view payload);
    // A close frame without status code.
    Status send_close();

  private:
    WebSocketConnection(TcpSocket socket, std::shared_ptr<WsByteBudget> budget)
        : socket_(std::move(socket)), assembler_(std::move(budget)) {}
    TcpSocket socket_;
    WsMessageAssembler assembler_;
};

}  // namespace tavrinel::sync_server
