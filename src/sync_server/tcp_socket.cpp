// POSIX sockets for the sync server. Errors carry the system's own text for the error number.
#include "sync_server/tcp_socket.h"

#include "platform/linux/system_error_text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavrinel::sync_server {
namespace {

Error system_error(int error) {
    return fail(platform::posix::system_error_text(error));
}

Error last_error() {
    return system_error(errno);
}

timeval to_timeval(std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return value;
}

}  // namespace

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TcpSocket::~TcpSocket() {
    close();
}

void TcpSocket::close() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

Result<TcpSocket> TcpSocket::listen_all_ipv4(std::uint16_t port) {
    TcpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.is_open())
        return last_error();
    // Lets a new run bind while connections of the last one linger in TIME_WAIT; Linux still
    // refuses a second listener on the port.
    int yes = 1;
    ::setsockopt(socket.fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(socket.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return last_error();
    if (::listen(socket.fd_, 128) != 0)
        return last_error();
    return socket;
}

Status TcpSocket::set_non_blocking(bool non_blocking) {
    int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0)
        return last_error();
    flags = non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(fd_, F_SETFL, flags) != 0)
        return last_error();
    return ok_status();
}

Status TcpSocket::set_receive_timeout(std::chrono::milliseconds timeout) {
    timeval value = to_timeval(timeout);
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0)
        return last_error();
    return ok_status();
}

Status TcpSocket::set_send_timeout(std::chrono::milliseconds timeout) {
    timeval value = to_timeval(timeout);
    if (::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) != 0)
        return last_error();
    return ok_status();
}

Result<std::uint16_t> TcpSocket::local_port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return last_error();
    return ntohs(address.sin_port);
}

Result<std::optional<TcpSocket>> TcpSocket::accept() {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::optional<TcpSocket>();
        return last_error();
    }
    return std::optional<TcpSocket>(TcpSocket(fd));
}

namespace {

struct PeerName {
    std::string host;  // empty when it cannot be read
    std::uint16_t port = 0;
    bool ipv6 = false;
};

PeerName peer_name(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr)
            return {};
        return {text, ntohs(v4->sin_port), false};
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) == nullptr)
            return {};
        return {text, ntohs(v6->sin6_port), true};
    }
    return {};
}

}  // namespace

std::string TcpSocket::peer_text() const {
    PeerName peer = peer_name(fd_);
    if (peer.host.empty())
        return "unknown";
    std::string host = peer.ipv6 ? "[" + peer.host + "]" : peer.host;
    return host + ":" + std::to_string(peer.port);
}

std::string TcpSocket::peer_host() const {
    PeerName peer = peer_name(fd_);
    return peer.host.empty() ? "unknown" : peer.host;
}

Result<std::optional<std::size_t>> TcpSocket::receive(std::span<std::uint8_t> buffer) {
    for (;;) {
        ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (got >= 0)
            return std::optional<std::size_t>(static_cast<std::size_t>(got));
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::optional<std::size_t>();
        return last_error();
    }
}

Result<bool> TcpSocket::wait_readable(std::chrono::milliseconds timeout) {
    pollfd entry{fd_, POLLIN, 0};
    for (;;) {
        int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return last_error();
    }
}

Status TcpSocket::send_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return fail("send timed out");
            return last_error();
        }
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return ok_status();
}

std::string local_ipv4_address() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "127.0.0.1";
    TcpSocket owner(fd);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        return "127.0.0.1";
    // Any routable public address serves; connecting a datagram socket sends nothing.
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(80);
    ::inet_pton(AF_INET, "1.1.1.1", &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
        return "127.0.0.1";
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return "127.0.0.1";
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr)
        return "127.0.0.1";
    return text;
}

}  // namespace tavrinel::sync_server
