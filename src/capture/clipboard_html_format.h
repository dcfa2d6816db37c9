// The Windows HTML clipboard format ("Version:0.9" with byte offsets), built from a fragment,
// for backends whose system expects it.
#pragma once

#include <string>
#include <string_view>

namespace tavrinel::capture {

// The header's four offsets are ten-digit, zero-padded byte offsets: StartHTML 105,
// StartFragment 143, EndFragment 143 + the fragment's length, EndHTML 181 + that length.
std::string build_clipboard_html_format(std::string_view fragment);

}  // namespace tavrinel::capture
