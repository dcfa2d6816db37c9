// Network sockets as the core sees them: a TCP listener on every IPv4 interface, the streams it
// accepts and the machine's own address. Backends report raw outcomes with the system's texts.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "common/result.h"

namespace tavrinel::platform {

enum class SocketStatus {
    Ok,          // the call did what it was asked
    WouldBlock,  // nothing to take now: no connection waits, or a timeout ran out
    Failed,      // error holds the system's text
};

// The address of a stream's peer as the system reports it.
struct PeerAddress {
    std::string host;  // "a.b.c.d", or the IPv6 text; empty when it cannot be read
    std::uint16_t port = 0;
    bool ipv6 = false;
};

// The outcome of one receive or of sending a whole buffer.
struct SocketTransfer {
    SocketStatus status = SocketStatus::Ok;
    std::size_t bytes = 0;  // Ok: bytes moved (0 from a receive: the peer closed)
    std::string error;

    static SocketTransfer ok(std::size_t bytes) { return {SocketStatus::Ok, bytes, {}}; }
    static SocketTransfer would_block() { return {SocketStatus::WouldBlock, 0, {}}; }
    static SocketTransfer failed(std::string message) {
        return {SocketStatus::Failed, 0, std::move(message)};
    }
};

// A connected TCP stream; closed when destroyed. Its calls block, each within its timeout.
class StreamSocket {
  public:
    virtual ~StreamSocket() = default;

    // Bound every later receive, or every later send, to `timeout`.
    [[nodiscard]] virtual Status set_receive_timeout(std::chrono::milliseconds timeout) = 0;
    [[nodiscard]] virtual Status set_send_timeout(std::chrono::milliseconds timeout) = 0;

    virtual PeerAddress peer_address() const = 0;

    // Waits at most `timeout` for bytes (or the peer's close) to read; false when none came.
    [[nodiscard]] virtual Result<bool> wait_readable(std::chrono::milliseconds timeout) = 0;
    // One receive of at most `buffer.size()` bytes, never more than one: WouldBlock when the
    // receive timeout ran out first. An interrupted receive is repeated.
    virtual SocketTransfer receive(std::span<std::uint8_t> buffer) = 0;
    // Sends every byte, raising no signal when the peer has gone: WouldBlock when the send
    // timeout ran out first.
    virtual SocketTransfer send_all(std::span<const std::uint8_t> bytes) = 0;
    // Ends both directions at once. May be called from another thread while a receive or a
    // send waits: that call returns (the receive with 0 bytes, the send failed).
    virtual void shut_down() = 0;
};

// The outcome of one accept.
struct SocketAccept {
    SocketStatus status = SocketStatus::Ok;
    std::unique_ptr<StreamSocket> stream;  // Ok: the accepted connection
    std::string error;
};

// A listening TCP socket; closed when destroyed.
class ListeningSocket {
  public:
    virtual ~ListeningSocket() = default;

    // Whether accept() waits for a connection (false) or returns WouldBlock at once (true).
    [[nodiscard]] virtual Status set_non_blocking(bool non_blocking) = 0;
    // The port the socket is bound to.
    [[nodiscard]] virtual Result<std::uint16_t> local_port() const = 0;
    // The next waiting connection. The stream it gives blocks, whatever this socket does.
    virtual SocketAccept accept() = 0;
};

class Sockets {
  public:
    virtual ~Sockets() = default;

    // A TCP socket bound to every IPv4 interface on `port` (0: any free port) and listening
    // with room for `backlog` waiting connections. A new listener may bind while connections of
    // an earlier one on the port linger; a second listener on the port is still refused.
    [[nodiscard]] virtual Result<std::unique_ptr<ListeningSocket>> listen_tcp_ipv4(
        std::uint16_t port, int backlog) = 0;

    // This machine's IPv4 address on the interface that the system would reach the internet
    // through, as "a.b.c.d"; sends nothing. Fails with the system's text.
    [[nodiscard]] virtual Result<std::string> outbound_ipv4_address() = 0;
};

}  // namespace tavrinel::platform
