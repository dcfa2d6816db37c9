// Standard-error lines: each line and its "\n" leave in a single write call, so lines from
// different threads never interleave.
#pragma once

#include <string_view>

namespace tavrinel {

namespace platform {
class SystemIo;
}

// Writes `line` + "\n" to standard error through `io`. A short write (rare, e.g. on a full
// pipe) is continued; failures are ignored, as there is nowhere left to report them.
void write_stderr_line(platform::SystemIo& io, std::string_view line);

}  // namespace tavrinel
