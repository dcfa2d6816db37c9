// strerror_r comes in two flavours: GNU's returns the text (not always in the buffer), the
// POSIX one fills the buffer and returns 0; overloads pick whichever the C library declares.
#include "common/error_text.h"

#include <cstring>

namespace tavrinel {
namespace {

[[maybe_unused]] std::string text_of(const char* text, const char* /*buffer*/, int /*error*/) {
    return text;
}

[[maybe_unused]] std::string text_of(int result, const char* buffer, int error) {
    if (result != 0)
        return "Unknown error " + std::to_string(error);
    return buffer;
}

}  // namespace

std::string system_error_text(int error) {
    char buffer[256] = {};
    return text_of(strerror_r(error, buffer, sizeof buffer), buffer, error);
}

}  // namespace tavrinel
