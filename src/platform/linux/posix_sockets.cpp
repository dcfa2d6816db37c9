// PosixSockets: descriptors opened close-on-exec, SO_RCVTIMEO and SO_SNDTIMEO for the stream
// timeouts, poll(2) for readiness and send(2) with MSG_NOSIGNAL so a gone peer raises no SIGPIPE.
#include "platform/linux/posix_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/linux/system_error_text.h"

namespace tavrinel::platform::posix {
namespace {

// This reads errno at once, so it must be called before any other call can overwrite it.
std::string last_error_text() {
    return system_error_text(errno);
}

Error last_error() {
    return fail(last_error_text());
}

// Closes a descriptor when it leaves scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Hands the descriptor out and leaves -1 behind, so the destructor no longer closes it;
    // callers release only after every setup step has succeeded.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// 1500 ms becomes tv_sec 1 and tv_usec 500000. A zero timeval turns the socket timeout off, so
// blocking calls wait without end.
timeval to_timeval(std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return value;
}

Status set_timeout(int fd, int option, std::chrono::milliseconds timeout) {
    timeval value = to_timeval(timeout);
    if (::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) != 0)
        return last_error();
    return ok_status();
}

// Both values are checked because they may differ. A receive or send timeout set through
// SO_RCVTIMEO or SO_SNDTIMEO also reports these, so an expired timeout surfaces as would_block.
bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

class PosixStreamSocket final : public StreamSocket {
  public:
    explicit PosixStreamSocket(int fd) : fd_(fd) {}

    Status set_receive_timeout(std::chrono::milliseconds timeout) override {
        return set_timeout(fd_.get(), SO_RCVTIMEO, timeout);
    }
    Status set_send_timeout(std::chrono::milliseconds timeout) override {
        return set_timeout(fd_.get(), SO_SNDTIMEO, timeout);
    }

    // A failed getpeername, a non-IP family or a failed conversion all give an empty PeerAddress.
    // The last field is true only for IPv6. A buffer sized INET6_ADDRSTRLEN also fits any IPv4
    // text.
    PeerAddress peer_address() const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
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

    // Returns false when the timeout passes with nothing ready. An interrupted poll starts again
    // with the full timeout, not the time that remains.
    Result<bool> wait_readable(std::chrono::milliseconds timeout) override {
        pollfd entry{fd_.get(), POLLIN, 0};
        for (;;) {
            int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
            if (ready >= 0)
                return ready > 0;
            if (errno != EINTR)
                return last_error();
        }
    }

    // A result of 0 is the peer's orderly close and comes back as ok(0), not as a failure.
    SocketTransfer receive(std::span<std::uint8_t> buffer) override {
        for (;;) {
            ssize_t got = ::recv(fd_.get(), buffer.data(), buffer.size(), 0);
            if (got >= 0)
                return SocketTransfer::ok(static_cast<std::size_t>(got));
            if (errno == EINTR)
                continue;
            if (would_block(errno))
                return SocketTransfer::would_block();
            return SocketTransfer::failed(last_error_text());
        }
    }

    // Short sends are continued. For example, sending 10 bytes as 4 and then 6 gives ok(10). A
    // would_block or a failure partway through does not report how many bytes already went out.
    SocketTransfer send_all(std::span<const std::uint8_t> bytes) override {
        const std::size_t total = bytes.size();
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                if (would_block(errno))
                    return SocketTransfer::would_block();
                return SocketTransfer::failed(last_error_text());
            }
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
        }
        return SocketTransfer::ok(total);
    }

    // The result is ignored and the descriptor stays open until the object is destroyed.
    void shut_down() override { ::shutdown(fd_.get(), SHUT_RDWR); }

  private:
    Descriptor fd_;
};

class PosixListeningSocket final : public ListeningSocket {
  public:
    explicit PosixListeningSocket(int fd) : fd_(fd) {}

    // Reads and rewrites the status flags, so only O_NONBLOCK changes and every other flag is
    // kept.
    Status set_non_blocking(bool non_blocking) override {
        int flags = ::fcntl(fd_.get(), F_GETFL, 0);
        if (flags < 0)
            return last_error();
        flags = non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        if (::fcntl(fd_.get(), F_SETFL, flags) != 0)
            return last_error();
        return ok_status();
    }

    // sockaddr_in suffices because listeners here are only IPv4. After a bind to port 0, this
    // reads back the port the kernel chose.
    Result<std::uint16_t> local_port() const override {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return last_error();
        return ntohs(address.sin_port);
    }

    // accept4 without SOCK_NONBLOCK: the accepted stream blocks whatever the listener does.
    SocketAccept accept() override {
        int fd = ::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (would_block(errno))
                return {SocketStatus::WouldBlock, nullptr, {}};
            return {SocketStatus::Failed, nullptr, last_error_text()};
        }
        return {SocketStatus::Ok, std::make_unique<PosixStreamSocket>(fd), {}};
    }

  private:
    Descriptor fd_;
};

}  // namespace

Result<std::unique_ptr<ListeningSocket>> PosixSockets::listen_tcp_ipv4(std::uint16_t port,
                                                                       int backlog) {
    // From here on, every early return closes the socket through the Descriptor.
    Descriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return last_error();
    // Lets a new listener bind while connections of the last one linger in TIME_WAIT; Linux
    // still refuses a second listener on the port.
    int yes = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // INADDR_ANY accepts connections on every local IPv4 interface; the address and port go in
    // network byte order.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return last_error();
    if (::listen(fd.get(), backlog) != 0)
        return last_error();
    // release moves ownership to the listener, so this successful path does not close the
    // descriptor.
    return std::unique_ptr<ListeningSocket>(std::make_unique<PosixListeningSocket>(fd.release()));
}

// The kernel picks the route and source address when a datagram socket connects, and getsockname
// reads that address back. Without an IPv4 route, connect fails and its error is returned.
Result<std::string> PosixSockets::outbound_ipv4_address() {
    Descriptor fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return last_error();
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        return last_error();
    // Any routable public address serves; connecting a datagram socket sends nothing.
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(80);
    ::inet_pton(AF_INET, "1.1.1.1", &remote.sin_addr);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
        return last_error();
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // This holds the local address the route chose, with a port the kernel assigned during bind.
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return last_error();
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr)
        return last_error();
    return std::string(text);
}

}  // namespace tavrinel::platform::posix
