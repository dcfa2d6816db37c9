// The text of a system error number, safe to call from any thread (strerror is not).
#pragma once

#include <string>

namespace tavrinel {

// The C library's message for `error` (an errno value), e.g. "No such file or directory".
std::string system_error_text(int error);

}  // namespace tavrinel
