// write_stderr_line: the line and its "\n" in one buffer, handed to the system in one piece.
// No locks: the kernel keeps a single write to a pipe or terminal together.
#include "common/stderr_log.h"

#include <string>

#include "platform/api/system_io.h"

namespace tavrinel {

void write_stderr_line(platform::SystemIo& io, std::string_view line) {
    std::string buffer;
    buffer.reserve(line.size() + 1);
    buffer.append(line);
    buffer.push_back('\n');
    io.write_standard_error(buffer);
}

}  // namespace tavrinel
