// Code point to keysym: Latin-1 keysyms equal their code points; other characters use the
// 0x01000000 + code point range that X servers and toolkits understand.
#include "platform/linux/x11_input_keysym.h"

namespace tavrinel::platform::x11 {

std::uint32_t keysym_for_code_point(char32_t code_point) {
    switch (code_point) {
        case U'\r':
        case U'\n':
            return 0xff0d;  // Return
        case U'\t':
            return 0xff09;  // Tab
        case U'\b':
            return 0xff08;  // BackSpace
        case 0x1b:
            return 0xff1b;  // Escape
        case 0x7f:
            return 0xffff;  // Delete
        default:
            break;
    }
    if ((code_point >= 0x20 && code_point <= 0x7e) || (code_point >= 0xa0 && code_point <= 0xff)) {
        return static_cast<std::uint32_t>(code_point);
    }
    return 0x01000000u + static_cast<std::uint32_t>(code_point);
}

}  // namespace tavrinel::platform::x11
