// The eventfd behind WakePipe and the poll() that waits on it together with an X connection.
// Both ends live in one process; the counter semantics make repeated signals harmless.
#include "platform/linux/x11_wake_pipe.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/error_text.h"

namespace tavrinel::platform::x11 {

Result<std::unique_ptr<WakePipe>> WakePipe::create() {
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return fail(std::string("Cannot create an event descriptor: ") + system_error_text(errno));
    return std::unique_ptr<WakePipe>(new WakePipe(fd));
}

WakePipe::~WakePipe() {
    close(fd_);
}

void WakePipe::signal() {
    uint64_t one = 1;
    ssize_t written = write(fd_, &one, sizeof one);
    (void)written;  // a full counter already wakes the reader
}

void WakePipe::drain() {
    uint64_t count = 0;
    ssize_t got = read(fd_, &count, sizeof count);
    (void)got;  // EAGAIN: nothing was pending
}

bool wait_x_or_wake(int x_fd, WakePipe& wake, int timeout_ms) {
    pollfd watched[2] = {{x_fd, POLLIN, 0}, {wake.fd(), POLLIN, 0}};
    int ready = poll(watched, 2, timeout_ms);
    if (ready <= 0)
        return false;
    if ((watched[1].revents & POLLIN) != 0) {
        wake.drain();
        return true;
    }
    return false;
}

}  // namespace tavrinel::platform::x11
