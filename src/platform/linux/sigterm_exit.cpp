// The SIGTERM handler only writes a byte to a pipe (all it may do in a signal handler); a
// thread of its own reads it, asks for the exit and, once the grace is over, ends the process.
#include "platform/linux/sigterm_exit.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/linux/system_error_text.h"

namespace tavrinel::platform::linux_host {
namespace {

constexpr char kTermByte = 'T';
constexpr char kStopByte = 'S';

// A signal handler reaches no object: the write end of the installed pipe, -1 when none.
std::atomic<int> g_signal_fd{-1};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
struct sigaction g_previous {};    // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void on_sigterm(int /*signal*/) {
    const int fd = g_signal_fd.load();
    if (fd >= 0) {
        const char byte = kTermByte;
        ssize_t written = ::write(fd, &byte, 1);
        (void)written;
    }
}

}  // namespace

Result<std::unique_ptr<SigtermExit>> SigtermExit::install(std::function<void()> request_exit) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail("Cannot watch for SIGTERM: " + posix::system_error_text(errno));
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::unique_ptr<SigtermExit> watcher(new SigtermExit(fds[0], fds[1]));
    g_signal_fd.store(fds[1]);
    struct sigaction action {};
    action.sa_handler = on_sigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        g_signal_fd.store(-1);
        return fail("Cannot watch for SIGTERM: " + posix::system_error_text(errno));
    }
    watcher->thread_ = std::thread(
        [raw = watcher.get(), request = std::move(request_exit)] { raw->watch(request); });
    return watcher;
}

void SigtermExit::watch(const std::function<void()>& request_exit) const {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(read_fd_, &byte, 1);
        if (got == 1)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        return;
    }
    if (byte != kTermByte)
        return;
    request_exit();
    // A stop (the object going away) within the grace is a normal exit; else end it here.
    pollfd watched{read_fd_, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(kSigtermGrace.count()));
    if (ready > 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

SigtermExit::~SigtermExit() {
    ::sigaction(SIGTERM, &g_previous, nullptr);
    g_signal_fd.store(-1);
    const char byte = kStopByte;
    ssize_t written = ::write(write_fd_, &byte, 1);
    (void)written;
    if (thread_.joinable())
        thread_.join();
    ::close(read_fd_);
    ::close(write_fd_);
}

}  // namespace tavrinel::platform::linux_host
