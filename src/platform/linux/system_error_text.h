// The system's text for an error number, safe to call from any thread (unlike strerror).
#pragma once

#include <string>

namespace tavrinel::platform::posix {

// E.g. "No such file or directory" for ENOENT; "Unknown error N" for a number it does not know.
std::string system_error_text(int error_number);

}  // namespace tavrinel::platform::posix
