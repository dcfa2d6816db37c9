// The single-instance guard over a Unix socket. Invariants:
//  1. Only the holder of the lock file listens; the socket is replaced only under the lock.
//  2. Folder 0700 and socket 0600, owned by this user; a peer of another uid is dropped.
//  3. Both ends reach the socket through a descriptor of the folder
//     ("/proc/self/fd/N/instance.sock"), so the address fits in sun_path whatever the length
//     of the folder's own path.
//  4. The listener never blocks on a connection: it serves at most kMaxPendingLaunches at
//     once, each for at most kLaunchDeliveryLimit, and answers one byte once a launch is
//     queued for the main thread. A later launch waits at most kAnswerPatience for that byte.
#include "platform/linux/socket_single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/linux/posix_private_folder.h"
#include "platform/linux/system_error_text.h"

namespace tavrinel::platform::linux_host {
namespace {

using Clock = std::chrono::steady_clock;

// Decides which launch is the single running instance and carries later launches' arguments to it.
// claim opens the private folder and tries the lock file: the lock's holder binds the socket and
// starts listen_loop on its own thread, while any other launch runs hand_over, sends its framed
// working folder and arguments, and waits for a one-byte answer. listen_loop polls the listener,
// the wake pipe and each pending connection; serve decodes a finished frame and posts the handler
// to the main thread. The destructor wakes and joins the listener before closing the descriptors
// it polls.
constexpr const char* kSocketName = "instance.sock";
constexpr const char* kLockName = "instance.lock";
// How long a later launch waits for a first instance that holds the lock but does not listen yet.
constexpr auto kConnectPatience = std::chrono::seconds(10);
// With kConnectPatience at 10 s, this allows roughly 500 connection attempts before hand_over
// gives up.
constexpr auto kConnectRetry = std::chrono::milliseconds(20);

// Reads errno when it runs, so it is built right after the call that failed.
std::string errno_text(const std::string& what) {
    return what + ": " + posix::system_error_text(errno);
}

// Move-only owner of a descriptor; declaring the move constructor leaves it with no copy
// operations.
class OwnedFd {
  public:
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to `other`, which closes it when it is destroyed.
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~OwnedFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

// For folder_fd 5 the path is "/proc/self/fd/5/instance.sock", 29 characters, whatever the
// folder's own path.
sockaddr_un socket_address(int folder_fd) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder_fd,
                  kSocketName);
    return address;
}

// Waits until `fd` is ready for `events`; false when `deadline` passes first.
bool wait_until(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Rounding up makes 0.3 ms left wait 1 ms instead of polling with 0 and spinning.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true;  // the next call on the socket reports the error
    }
}

enum class Exchange { kDone, kClosed, kTimedOut };

Exchange send_all(int fd, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE; a send of 0 bytes is
        // also taken as closed.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!wait_until(fd, POLLOUT, deadline))
                return Exchange::kTimedOut;
        } else {
            return Exchange::kClosed;
        }
    }
    return Exchange::kDone;
}

Exchange receive_byte(int fd, Clock::time_point deadline) {
    for (;;) {
        char byte = 0;
        // A recv of 0 means the peer closed before answering, reported as kClosed.
        const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 1)
            return Exchange::kDone;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!wait_until(fd, POLLIN, deadline))
                return Exchange::kTimedOut;
        } else {
            return Exchange::kClosed;
        }
    }
}

// Every connect failure is retried with a fresh socket until the deadline, so both a missing
// listener and a full backlog wait.
Result<OwnedFd> connect_to_running(const sockaddr_un& address) {
    const auto deadline = Clock::now() + kConnectPatience;
    for (;;) {
        OwnedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd)
            return fail(errno_text("Failed to create a socket"));
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        // Not listening yet (the first instance holds the lock), or its backlog is full.
        if (Clock::now() > deadline)
            return fail("The running Tavrinel instance does not answer.");
        std::this_thread::sleep_for(kConnectRetry);
    }
}

// A failing getsockopt counts as a different user, so the connection is dropped.
bool same_user(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

}  // namespace

// The reader keeps a partial frame between polls, since a message may arrive over several reads.
struct SocketSingleInstance::PendingLaunch {
    OwnedFd fd;
    Clock::time_point deadline;
    LaunchFrameReader reader;
};

// Only an absolute XDG_RUNTIME_DIR is used; an empty or relative one gives `fallback`.
std::filesystem::path single_instance_folder(const std::string& identifier,
                                             const std::filesystem::path& fallback) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::filesystem::path(runtime) / identifier;
    return fallback;
}

SocketSingleInstance::SocketSingleInstance(std::filesystem::path folder,
                                           std::function<Status(Task)> post_to_main,
                                           std::vector<std::string> args)
    : folder_(std::move(folder)), post_to_main_(std::move(post_to_main)), args_(std::move(args)) {}

// The socket is unlinked only by the instance that listened, and before the lock is closed, so a
// later holder's fresh socket is never removed.
SocketSingleInstance::~SocketSingleInstance() {
    if (listener_.joinable()) {
        const char stop = 1;
        (void)!::write(wake_fds_[1], &stop, 1);
        listener_.join();
    }
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        ::unlinkat(folder_fd_, kSocketName, 0);
    }
    for (int fd : wake_fds_) {
        if (fd >= 0)
            ::close(fd);
    }
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
    if (folder_fd_ >= 0)
        ::close(folder_fd_);
}

// O_NOFOLLOW refuses a symlink (ELOOP) and O_DIRECTORY a non-folder (ENOTDIR); fstat then checks
// the very object the descriptor holds, not the path again.
Status SocketSingleInstance::open_folder() {
    TAVRINEL_CHECK(posix::create_private_folder(folder_));
    const std::string not_ours =
        "The single-instance folder " + folder_.string() + " is not this user's folder.";
    folder_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd_ < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            return fail(not_ours);
        return fail(errno_text("Failed to open " + folder_.string()));
    }
    struct stat info {};
    if (::fstat(folder_fd_, &info) != 0)
        return fail(errno_text("Failed to check " + folder_.string()));
    if (info.st_uid != ::geteuid())
        return fail(not_ours);
    if ((info.st_mode & 077) != 0 && ::fchmod(folder_fd_, 0700) != 0) {
        return fail(errno_text("Failed to make " + folder_.string() + " private"));
    }
    return ok_status();
}

// True when this launch is now the listening instance, false once the launch was handed to the
// running one; a second call fails because folder_fd_ is already set.
Result<bool> SocketSingleInstance::claim(SecondInstanceHandler handler) {
    if (folder_fd_ >= 0)
        return fail("The single-instance guard was already claimed.");
    TAVRINEL_CHECK(open_folder());
    const std::filesystem::path lock_path = folder_ / kLockName;
    lock_fd_ = ::openat(folder_fd_, kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0)
        return fail(errno_text("Failed to open " + lock_path.string()));
    // The lock lasts as long as lock_fd_ stays open, and the kernel drops it if the process dies,
    // so a crashed holder never blocks a later claim.
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return fail(errno_text("Failed to lock " + lock_path.string()));
        ::close(lock_fd_);
        lock_fd_ = -1;
        return hand_over();
    }

    const sockaddr_un address = socket_address(folder_fd_);
    ::unlinkat(folder_fd_, kSocketName, 0);
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_fd_ < 0)
        return fail(errno_text("Failed to create the single-instance socket"));
    // The socket's mode after bind depends on the umask, so it is narrowed to 0600 before listen
    // accepts anyone.
    if (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::fchmodat(folder_fd_, kSocketName, 0600, 0) != 0 || ::listen(listen_fd_, SOMAXCONN) != 0) {
        return fail(errno_text("Failed to listen on " + socket_path().string()));
    }
    if (::pipe2(wake_fds_, O_CLOEXEC) != 0)
        return fail(errno_text("Failed to create a pipe"));
    handler_ = std::move(handler);
    // The thread uses `this`; the destructor joins it before any member it reads is released.
    listener_ = std::thread([this] { listen_loop(); });
    return true;
}

Result<bool> SocketSingleInstance::hand_over() {
    // When getcwd fails, such as for a path over 4096 bytes, an empty working folder is sent.
    char working_dir[4096] = "";
    if (::getcwd(working_dir, sizeof working_dir) == nullptr)
        working_dir[0] = '\0';
    // The working folder goes first; serve takes the first decoded field as the folder and the
    // rest as arguments.
    const std::string frame = frame_launch(encode_launch(working_dir, args_));
    TAVRINEL_TRY(OwnedFd connection, connect_to_running(socket_address(folder_fd_)));
    const auto deadline = Clock::now() + kAnswerPatience;
    Exchange exchange = send_all(connection.get(), frame, deadline);
    if (exchange == Exchange::kDone)
        exchange = receive_byte(connection.get(), deadline);
    switch (exchange) {
        case Exchange::kDone:
            // The running instance acknowledged the launch, so the caller ends this one.
            return false;
        case Exchange::kTimedOut:
            // 5000 ms divided by 1000 gives the "5 seconds" of the message.
            return fail("The running Tavrinel instance did not answer within " +
                        std::to_string(kAnswerPatience.count() / 1000) + " seconds.");
        case Exchange::kClosed:
            break;
    }
    return fail("The running Tavrinel instance did not take this launch.");
}

void SocketSingleInstance::listen_loop() {
    // Oldest first: deadlines grow along the queue.
    std::deque<PendingLaunch> pending;
    std::vector<pollfd> fds;
    for (;;) {
        // Entry 0 is the listener, 1 the wake pipe, and i + 2 is pending[i], the layout the loop
        // below relies on.
        fds.assign({{listen_fd_, POLLIN, 0}, {wake_fds_[0], POLLIN, 0}});
        for (const PendingLaunch& launch : pending)
            fds.push_back({launch.fd.get(), POLLIN, 0});
        // With nothing pending, poll blocks until activity; otherwise it wakes at the front's
        // deadline, the earliest.
        int timeout = -1;
        if (!pending.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                pending.front().deadline - Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the wake pipe, hang-up included, ends the loop; the pending connections
        // close with the deque.
        if (fds[1].revents != 0)
            return;
        const auto now = Clock::now();
        std::deque<PendingLaunch> unfinished;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            // A connection leaves the queue once served or past its deadline, and OwnedFd closes
            // it.
            const bool finished = fds[i + 2].revents != 0 && serve(pending[i]);
            if (!finished && now < pending[i].deadline)
                unfinished.push_back(std::move(pending[i]));
        }
        pending = std::move(unfinished);
        // Accepting after pruning makes the cap count only connections still alive.
        if ((fds[0].revents & POLLIN) != 0)
            accept_launches(pending);
    }
}

void SocketSingleInstance::accept_launches(std::deque<PendingLaunch>& pending) {
    for (;;) {
        OwnedFd connection(::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection) {
            // The non-blocking listener reports EAGAIN once its queue is empty, which ends this
            // loop.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!same_user(connection.get()))
            continue;
        // A seventeenth connection with 16 pending closes the oldest of them.
        if (pending.size() >= kMaxPendingLaunches)
            pending.pop_front();
        pending.push_back({std::move(connection), Clock::now() + kLaunchDeliveryLimit, {}});
    }
}

bool SocketSingleInstance::serve(PendingLaunch& launch) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(launch.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        // A read of 0 bytes means the peer closed before its frame was complete.
        if (got <= 0)
            return true;
        switch (launch.reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            case LaunchFrameReader::State::kNeedMore:
                // More bytes may already be queued, so reading goes on until EAGAIN hands the wait
                // back to poll.
                continue;
            case LaunchFrameReader::State::kInvalid:
                return true;
            case LaunchFrameReader::State::kComplete:
                break;
        }
        auto fields = decode_launch(launch.reader.message());
        if (!fields.ok())
            return true;
        std::string working_dir = fields->front();
        std::vector<std::string> args(fields->begin() + 1, fields->end());
        // The handler and the decoded values are captured by value, so the task needs nothing of
        // this listener.
        if (handler_ && post_to_main_) {
            (void)post_to_main_(
                [handler = handler_, args = std::move(args), working_dir = std::move(working_dir)] {
                    handler(args, working_dir);
                });
        }
        // The byte completes receive_byte in hand_over; it is sent without blocking and without
        // checking the result.
        const char answer = 1;
        (void)::send(launch.fd.get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        return true;
    }
}

}  // namespace tavrinel::platform::linux_host
