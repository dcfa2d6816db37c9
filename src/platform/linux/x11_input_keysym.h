// Which X keysym types a Unicode character: named keys for control characters, Latin-1
// keysyms where they exist, and the Unicode keysym range for everything else.
#pragma once

#include <cstdint>

namespace tavrinel::platform::x11 {

// The keysym that produces `code_point` (CR and LF both give Return).
std::uint32_t keysym_for_code_point(char32_t code_point);

}  // namespace tavrinel::platform::x11
