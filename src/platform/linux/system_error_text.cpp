// system_error_text over strerror_r, whichever of its two forms the C library declares.
#include "platform/linux/system_error_text.h"

#include <string.h>

namespace tavrinel::platform::posix {
namespace {

// The GNU form returns the text, which may or may not be in the buffer.
[[maybe_unused]] std::string text_from(const char* text, const char*, int) {
    return text;
}

// The XSI form fills the buffer and returns 0 on success.
[[maybe_unused]] std::string text_from(int result, const char* buffer, int error_number) {
    if (result == 0)
        return buffer;
    return "Unknown error " + std::to_string(error_number);
}

}  // namespace

std::string system_error_text(int error_number) {
    char buffer[256] = {};
    return text_from(::strerror_r(error_number, buffer, sizeof buffer), buffer, error_number);
}

}  // namespace tavrinel::platform::posix
