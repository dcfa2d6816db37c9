// The server side of the RFC 6455 opening handshake, without I/O: reading the upgrade request
// and writing the 101 response with its accept key.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::sync_server {

inline constexpr std::size_t kMaxHandshakeBytes = std::size_t{16} * 1024;

// base64(SHA-1(key + the RFC's GUID)).
std::string websocket_accept_key(std::string_view client_key);

// The response to a complete request head (through the blank line): the 101 response, or
// the reason the request is not a WebSocket upgrade. Any path and origin are accepted; no
// subprotocol or extension is taken.
Result<std::string> websocket_handshake_response(std::string_view request_head);

// The response a refused request gets before the connection closes.
inline constexpr std::string_view kHandshakeRefusal =
    "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

}  // namespace tavrinel::sync_server
