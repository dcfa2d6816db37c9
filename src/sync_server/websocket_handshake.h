// The server side of the RFC 6455 opening handshake, without I/O: reading the upgrade request
// and writing the 101 response with its accept key, or the HTTP answer of a refusal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrinel::sync_server {

inline constexpr std::size_t kMaxHandshakeBytes = std::size_t{16} * 1024;

// base64(SHA-1(key + the RFC's GUID)).
std::string websocket_accept_key(std::string_view client_key);

// The response a refused request gets before the connection closes.
inline constexpr std::string_view kHandshakeRefusal =
    "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
// The same for a request of another protocol version: it names the one served.
inline constexpr std::string_view kVersionRefusal =
    "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nConnection: close\r\n"
    "Content-Length: 0\r\n\r\n";
// The response a connection gets when no place is free for it, before it closes.
inline constexpr std::string_view kNoPlaceResponse =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
    "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 41\r\n\r\n"
    "Too many connections. Try again shortly.\n";

struct HandshakeAnswer {
    // The 101 response, or the refusal to send before the connection closes.
    std::string response;
    // Why the request was refused; none when `response` is the 101 response.
    std::optional<std::string> refusal;
};

// The answer to a complete request head (through the blank line). Any path and origin are
// accepted; no subprotocol or extension is taken.
HandshakeAnswer websocket_handshake_answer(std::string_view request_head);

}  // namespace tavrinel::sync_server
