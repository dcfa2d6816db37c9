// The few POSIX socket calls of the sync server, each as an owned socket or a plain value:
// the listening socket, accepted connections with their timeouts, and the local address.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"

namespace tavrinel::sync_server {

// Outcome of one receive or accept that did not fail outright.
enum class IoWait { ready, would_block };

class TcpSocket {
  public:
    TcpSocket() = default;
    explicit TcpSocket(int fd) : fd_(fd) {}
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket();

    // A TCP socket bound to every IPv4 interface on `port` (0: any free port), listening
    // with a backlog of 128. Fails with the system's text.
    static Result<TcpSocket> listen_all_ipv4(std::uint16_t port);

    bool is_open() const { return fd_ >= 0; }
    Status set_non_blocking(bool non_blocking);
    Status set_receive_timeout(std::chrono::milliseconds timeout);
    Status set_send_timeout(std::chrono::milliseconds timeout);
    // The port the socket is bound to.
    Result<std::uint16_t> local_port() const;

    // One waiting connection, none when nothing waits (non-blocking socket).
    Result<std::optional<TcpSocket>> accept();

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
    void close();

  private:
    int fd_ = -1;
};

// The IPv4 address the system would use to reach the internet, by connecting a UDP socket
// (no packet is sent); "127.0.0.1" when that fails.
std::string local_ipv4_address();

}  // namespace tavrinel::sync_server
