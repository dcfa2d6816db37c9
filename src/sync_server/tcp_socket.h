// The sync server's sockets over the platform's: the listening socket, each phone's stream with
// its timeouts, and the local address, with the texts the server reports for them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "platform/api/sockets.h"

namespace tavrinel::sync_server {

// Waiting connections the listener keeps before the accept loop takes them.
inline constexpr int kListenBacklog = 128;

class TcpSocket {
  public:
    TcpSocket() = default;
    explicit TcpSocket(std::unique_ptr<platform::StreamSocket> stream)
        : stream_(std::move(stream)) {}
    TcpSocket(TcpSocket&&) noexcept = default;
    TcpSocket& operator=(TcpSocket&&) noexcept = default;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket() = default;

    bool is_open() const { return stream_ != nullptr; }
    Status set_receive_timeout(std::chrono::milliseconds timeout);
    Status set_send_timeout(std::chrono::milliseconds timeout);

    // "a.b.c.d:port" ("[addr]:port" for IPv6), "unknown" when it cannot be read.
    std::string peer_text() const;
    // The peer's address alone: "a.b.c.d" (the IPv6 text for IPv6), "unknown" as above.
    std::string peer_host() const;

    // Received bytes (0: the peer closed), or none when the receive timeout ran out.
    Result<std::optional<std::size_t>> receive(std::span<std::uint8_t> buffer);
    // Waits at most `timeout` for bytes to read; false when none came in time.
    Result<bool> wait_readable(std::chrono::milliseconds timeout);
    // Sends every byte; never raises SIGPIPE. Fails when the send timeout runs out.
    Status send_all(std::span<const std::uint8_t> bytes);
    void close() { stream_.reset(); }
    // A call that shuts the stream down both ways from any thread, so that the blocked
    // receives and sends of this socket's owner return; it does nothing once the socket is
    // closed, and keeps the stream open while it runs.
    std::function<void()> shut_down_call() const;

  private:
    // Shared only with the calls of shut_down_call, which hold it while they run.
    std::shared_ptr<platform::StreamSocket> stream_;
};

class TcpListener {
  public:
    TcpListener() = default;

    // A TCP socket bound to every IPv4 interface on `port` (0: any free port), listening
    // with a backlog of kListenBacklog. Fails with the system's text.
    static Result<TcpListener> listen_all_ipv4(platform::Sockets& sockets, std::uint16_t port);

    Status set_non_blocking(bool non_blocking);
    // The port the socket is bound to.
    Result<std::uint16_t> local_port() const;
    // One waiting connection, none when nothing waits (non-blocking socket).
    Result<std::optional<TcpSocket>> accept();

  private:
    explicit TcpListener(std::unique_ptr<platform::ListeningSocket> socket)
        : socket_(std::move(socket)) {}
    std::unique_ptr<platform::ListeningSocket> socket_;
};

// The IPv4 address the system would use to reach the internet; "127.0.0.1" when that cannot
// be found.
std::string local_ipv4_address(platform::Sockets& sockets);

}  // namespace tavrinel::sync_server
