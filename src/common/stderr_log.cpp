// write_stderr_line: one buffer, one write(2) call per line.
// No locks: the kernel keeps a single write to a pipe or terminal together.
#include "common/stderr_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace tavrinel {

void write_stderr_line(std::string_view line) {
    std::string buffer;
    buffer.reserve(line.size() + 1);
    buffer.append(line);
    buffer.push_back('\n');
    const char* data = buffer.data();
    std::size_t remaining = buffer.size();
    while (remaining > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, remaining);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }
}

}  // namespace tavrinel
