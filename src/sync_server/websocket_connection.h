// One phone's WebSocket over its accepted TCP socket: the bounded opening handshake, reading
// messages with the socket's receive timeout, and sending text, pong and close frames.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "sync_server/tcp_socket.h"
#include "sync_server/websocket_frames.h"

namespace tavrinel::sync_server {

inline constexpr std::chrono::milliseconds kHandshakeTimeout{10'000};

class WebSocketConnection {
  public:
    // Reads the upgrade request (at most kMaxHandshakeBytes of head, within `timeout`) and
    // answers it. A refused request is answered with a 400 response before the error returns.
    static Result<WebSocketConnection> accept(
        TcpSocket socket, std::chrono::milliseconds timeout = kHandshakeTimeout);

    TcpSocket& socket() { return socket_; }

    // The next message or control frame; none when the receive timeout ran out first.
    Result<std::optional<WsEvent>> read();

    Status send_text(std::string_view text);
    Status send_pong(std::string_view payload);
    // A close frame without status code.
    Status send_close();

  private:
    explicit WebSocketConnection(TcpSocket socket) : socket_(std::move(socket)) {}
    TcpSocket socket_;
    WsMessageAssembler assembler_;
};

}  // namespace tavrinel::sync_server
