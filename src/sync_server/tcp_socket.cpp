// The platform's socket outcomes as results: a timed-out receive is no bytes, a timed-out send
// an error, an unreadable peer "unknown".
#include "sync_server/tcp_socket.h"

#include <utility>

namespace tavrinel::sync_server {

// Passes the platform's status through unchanged; the timeout governs how long receive() waits
// before it reports no bytes.
Status TcpSocket::set_receive_timeout(std::chrono::milliseconds timeout) {
    return stream_->set_receive_timeout(timeout);
}

// The timeout after which send_all() reports "send timed out".
Status TcpSocket::set_send_timeout(std::chrono::milliseconds timeout) {
    return stream_->set_send_timeout(timeout);
}

std::string TcpSocket::peer_text() const {
    platform::PeerAddress peer = stream_->peer_address();
    // An empty host from the platform is how an unreadable peer shows, so it becomes "unknown".
    if (peer.host.empty())
        return "unknown";
    // IPv6 hosts are bracketed so the port's colon stands apart from the address's own colons:
    // host "::1" with port 5000 gives "[::1]:5000".
    std::string host = peer.ipv6 ? "[" + peer.host + "]" : peer.host;
    return host + ":" + std::to_string(peer.port);
}

std::string TcpSocket::peer_host() const {
    platform::PeerAddress peer = stream_->peer_address();
    // The same "unknown" rule as peer_text, with neither brackets nor port.
    return peer.host.empty() ? "unknown" : peer.host;
}

std::function<void()> TcpSocket::shut_down_call() const {
    // The call holds only a weak pointer, so it keeps no stream alive after close() resets
    // stream_; lock() succeeds only while the socket is still open, and the locked pointer keeps
    // the stream open until shut_down returns.
    return [stream = std::weak_ptr<platform::StreamSocket>(stream_)] {
        if (std::shared_ptr<platform::StreamSocket> open = stream.lock())
            open->shut_down();
    };
}

Result<std::optional<std::size_t>> TcpSocket::receive(std::span<std::uint8_t> buffer) {
    platform::SocketTransfer got = stream_->receive(buffer);
    switch (got.status) {
        case platform::SocketStatus::Ok:
            return std::optional<std::size_t>(got.bytes);
        // A receive that would block means the receive timeout ran out, reported as an empty
        // optional; an Ok with 0 bytes instead means the peer closed.
        case platform::SocketStatus::WouldBlock:
            return std::optional<std::size_t>();
        case platform::SocketStatus::Failed:
            // Failed leaves the switch so that the single return below passes on the platform's
            // error.
            break;
    }
    return fail(std::move(got.error));
}

Result<bool> TcpSocket::wait_readable(std::chrono::milliseconds timeout) {
    return stream_->wait_readable(timeout);
}

Status TcpSocket::send_all(std::span<const std::uint8_t> bytes) {
    platform::SocketTransfer sent = stream_->send_all(bytes);
    switch (sent.status) {
        case platform::SocketStatus::Ok:
            return ok_status();
        // Unlike a receive, a send that would block is an error, so callers never see a partial
        // success.
        case platform::SocketStatus::WouldBlock:
            return fail("send timed out");
        case platform::SocketStatus::Failed:
            break;
    }
    return fail(std::move(sent.error));
}

Result<TcpListener> TcpListener::listen_all_ipv4(platform::Sockets& sockets, std::uint16_t port) {
    // A failure to listen returns the platform's error from here unchanged.
    TAVRINEL_TRY(std::unique_ptr<platform::ListeningSocket> socket,
                 sockets.listen_tcp_ipv4(port, kListenBacklog));
    return TcpListener(std::move(socket));
}

Status TcpListener::set_non_blocking(bool non_blocking) {
    return socket_->set_non_blocking(non_blocking);
}

Result<std::uint16_t> TcpListener::local_port() const {
    return socket_->local_port();
}

Result<std::optional<TcpSocket>> TcpListener::accept() {
    platform::SocketAccept accepted = socket_->accept();
    switch (accepted.status) {
        case platform::SocketStatus::Ok:
            return std::optional<TcpSocket>(TcpSocket(std::move(accepted.stream)));
        case platform::SocketStatus::WouldBlock:
            // Nothing waits on the non-blocking socket; callers poll again.
            return std::optional<TcpSocket>();
        case platform::SocketStatus::Failed:
            break;
    }
    return fail(std::move(accepted.error));
}

std::string local_ipv4_address(platform::Sockets& sockets) {
    Result<std::string> address = sockets.outbound_ipv4_address();
    // Any failure to find the outbound address drops its error and falls back to loopback, so some
    // address text is always returned.
    return address ? std::move(*address) : std::string("127.0.0.1");
}

}  // namespace tavrinel::sync_server
