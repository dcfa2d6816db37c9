// The single-instance guard over a Unix socket. Invariants:
//  1. Only the holder of the lock file listens; the socket is replaced only under the lock.
//  2. Folder 0700 and socket 0600, owned by this user; a peer of another uid is dropped.
//  3. A message is one 4-byte little-endian length (at most 1 MiB) and that many bytes; the
//     listener answers one byte once the launch is queued for the main thread.
#include "platform/linux/socket_single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "common/error_text.h"

namespace tavrinel::platform::linux_host {
namespace {

constexpr uint32_t kMaxMessageBytes = 1 << 20;
// How long a later launch waits for a first instance that holds the lock but does not listen yet.
constexpr auto kConnectPatience = std::chrono::seconds(10);

std::string errno_text(const std::string& what) {
    return what + ": " + system_error_text(errno);
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool read_all(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

Result<sockaddr_un> address_of(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path)) {
        return fail("The single-instance socket path is too long: " + text);
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

}  // namespace

std::filesystem::path single_instance_folder(const std::string& identifier,
                                             const std::filesystem::path& fallback) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::filesystem::path(runtime) / identifier;
    return fallback;
}

std::string encode_launch(const std::string& working_dir, const std::vector<std::string>& args) {
    std::string message = working_dir;
    message.push_back('\0');
    for (const std::string& arg : args) {
        message += arg;
        message.push_back('\0');
    }
    return message;
}

Result<std::vector<std::string>> decode_launch(const std::string& message) {
    if (message.empty() || message.back() != '\0')
        return fail("malformed launch message");
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < message.size()) {
        const size_t end = message.find('\0', start);
        fields.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

SocketSingleInstance::SocketSingleInstance(std::filesystem::path folder,
                                           std::function<Status(Task)> post_to_main,
                                           std::vector<std::string> args)
    : folder_(std::move(folder)), post_to_main_(std::move(post_to_main)), args_(std::move(args)) {}

SocketSingleInstance::~SocketSingleInstance() {
    if (listener_.joinable()) {
        const char stop = 1;
        (void)!::write(wake_fds_[1], &stop, 1);
        listener_.join();
    }
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        ::unlink(socket_path().c_str());
    }
    for (int fd : wake_fds_) {
        if (fd >= 0)
            ::close(fd);
    }
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
}

Status SocketSingleInstance::prepare_folder() {
    std::error_code error;
    std::filesystem::create_directories(folder_.parent_path(), error);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(errno_text("Failed to create " + folder_.string()));
    }
    struct stat info {};
    if (::lstat(folder_.c_str(), &info) != 0)
        return fail(errno_text("Failed to check " + folder_.string()));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return fail("The single-instance folder " + folder_.string() +
                    " is not this user's folder.");
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder_.c_str(), 0700) != 0) {
        return fail(errno_text("Failed to make " + folder_.string() + " private"));
    }
    return ok_status();
}

Result<bool> SocketSingleInstance::claim(SecondInstanceHandler handler) {
    if (lock_fd_ >= 0)
        return fail("The single-instance guard was already claimed.");
    TAVRINEL_CHECK(prepare_folder());
    const std::filesystem::path lock_path = folder_ / "instance.lock";
    lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0)
        return fail(errno_text("Failed to open " + lock_path.string()));
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return fail(errno_text("Failed to lock " + lock_path.string()));
        ::close(lock_fd_);
        lock_fd_ = -1;
        return hand_over();
    }

    TAVRINEL_TRY(sockaddr_un address, address_of(socket_path()));
    ::unlink(socket_path().c_str());
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0)
        return fail(errno_text("Failed to create the single-instance socket"));
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socket_path().c_str(), 0600) != 0 || ::listen(listen_fd_, 8) != 0) {
        return fail(errno_text("Failed to listen on " + socket_path().string()));
    }
    if (::pipe2(wake_fds_, O_CLOEXEC) != 0)
        return fail(errno_text("Failed to create a pipe"));
    handler_ = std::move(handler);
    listener_ = std::thread([this] { listen_loop(); });
    return true;
}

Result<bool> SocketSingleInstance::hand_over() {
    TAVRINEL_TRY(sockaddr_un address, address_of(socket_path()));
    char working_dir[4096] = "";
    if (::getcwd(working_dir, sizeof working_dir) == nullptr)
        working_dir[0] = '\0';
    const std::string message = encode_launch(working_dir, args_);
    const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return fail(errno_text("Failed to create a socket"));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const uint32_t size = static_cast<uint32_t>(message.size());
            const char header[4] = {static_cast<char>(size), static_cast<char>(size >> 8),
                                    static_cast<char>(size >> 16), static_cast<char>(size >> 24)};
            char ack = 0;
            const bool delivered = write_all(fd, header, 4) &&
                                   write_all(fd, message.data(), message.size()) &&
                                   read_all(fd, &ack, 1);
            ::close(fd);
            if (delivered)
                return false;
            return fail("The running Tavrinel instance did not take this launch.");
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() > deadline) {
            return fail("The running Tavrinel instance does not answer.");
        }
        // The first instance holds the lock but is not listening yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SocketSingleInstance::listen_loop() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int connection = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serve(connection);
        ::close(connection);
    }
}

void SocketSingleInstance::serve(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::geteuid()) {
        return;
    }
    const timeval patience{5, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    unsigned char header[4];
    if (!read_all(connection, reinterpret_cast<char*>(header), 4))
        return;
    const uint32_t size =
        static_cast<uint32_t>(header[0]) | (static_cast<uint32_t>(header[1]) << 8) |
        (static_cast<uint32_t>(header[2]) << 16) | (static_cast<uint32_t>(header[3]) << 24);
    if (size > kMaxMessageBytes)
        return;
    std::string message(size, '\0');
    if (!read_all(connection, message.data(), size))
        return;
    auto fields = decode_launch(message);
    if (!fields.ok())
        return;
    std::string working_dir = fields->front();
    std::vector<std::string> args(fields->begin() + 1, fields->end());
    if (handler_ && post_to_main_) {
        (void)post_to_main_([handler = handler_, args = std::move(args),
                             working_dir = std::move(working_dir)] { handler(args, working_dir); });
    }
    const char ack = 1;
    write_all(connection, &ack, 1);
}

}  // namespace tavrinel::platform::linux_host
