// Builds the HTML clipboard document: a fixed 103-byte header of CRLF lines, then html and
// body elements around the fragment between the StartFragment and EndFragment comments.
#include "capture/clipboard_html_format.h"

#include <cstdio>

namespace tavrinel::capture {
namespace {

constexpr std::string_view kBeforeFragment = "\r\n<html>\r\n<body>\r\n<!--StartFragment-->\r\n";
constexpr std::string_view kAfterFragment = "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";

std::string ten_digits(std::size_t value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%010zu", value);
    return digits;
}

}  // namespace

std::string build_clipboard_html_format(std::string_view fragment) {
    // "Version:0.9" and the four "\r\nName:" lines with their ten digits.
    constexpr std::size_t kHeaderLength = 11 + (12 + 10) + (10 + 10) + (16 + 10) + (14 + 10);
    const std::size_t start_html = kHeaderLength + 2;  // past the CRLF that ends the header
    const std::size_t start_fragment = kHeaderLength + kBeforeFragment.size();
    const std::size_t end_fragment = start_fragment + fragment.size();
    const std::size_t end_html = end_fragment + kAfterFragment.size();

    std::string document;
    document.reserve(end_html);
    document += "Version:0.9";
    document += "\r\nStartHTML:" + ten_digits(start_html);
    document += "\r\nEndHTML:" + ten_digits(end_html);
    document += "\r\nStartFragment:" + ten_digits(start_fragment);
    document += "\r\nEndFragment:" + ten_digits(end_fragment);
    document += kBeforeFragment;
    document += fragment;
    document += kAfterFragment;
    return document;
}

}  // namespace tavrinel::capture
