// Fragment offsets and fragment extraction from clipboard HTML: header offsets first, then
// the comment markers, then the whole trimmed text.
#include "store/html_fragment.h"

#include <gtest/gtest.h>

namespace tavrinel::store {
namespace {

// A clipboard HTML document whose header offsets are computed for `fragment`.
std::string clipboard_html(std::string_view fragment) {
    const std::string head = "<html><body><!--StartFragment-->";
    const std::string tail = "<!--EndFragment--></body></html>";
    const std::string header_pattern =
        "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
        "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    const std::size_t start = header_pattern.size() + head.size();
    const std::size_t end = start + fragment.size();
    auto ten = [](std::size_t value) {
        std::string digits = std::to_string(value);
        return std::string(10 - digits.size(), '0') + digits;
    };
    return "Version:0.9\r\nStartHTML:" + ten(header_pattern.size()) +
           "\r\nEndHTML:" + ten(end + tail.size()) + "\r\nStartFragment:" + ten(start) +
           "\r\nEndFragment:" + ten(end) + "\r\n" + head + std::string(fragment) + tail;
}

TEST(FragmentOffset, ReadsTheDigitsAfterTheFirstMarker) {
    EXPECT_EQ(parse_html_fragment_offset("a StartFragment:0000000143\r\n", "StartFragment:"), 143u);
    EXPECT_EQ(parse_html_fragment_offset("X:12 X:34", "X:"), 12u);
    EXPECT_EQ(parse_html_fragment_offset("X:18446744073709551615", "X:"), 18446744073709551615ull);
    EXPECT_FALSE(parse_html_fragment_offset("X:18446744073709551616", "X:"));
    EXPECT_FALSE(parse_html_fragment_offset("X: 12", "X:"));
    EXPECT_FALSE(parse_html_fragment_offset("X:", "X:"));
    EXPECT_FALSE(parse_html_fragment_offset("none here", "X:"));
}

TEST(HtmlFragment, UsesHeaderOffsetsIntoTheTrimmedText) {
    const std::string html = clipboard_html("<b>bold</b> caf\xC3\xA9");
    EXPECT_EQ(extract_html_fragment(html), "<b>bold</b> caf\xC3\xA9");
    // Whitespace around the document does not shift the offsets (they count in the trimmed text).
    EXPECT_EQ(extract_html_fragment("\r\n  " + html + "\n"), "<b>bold</b> caf\xC3\xA9");
}

TEST(HtmlFragment, FallsBackToMarkersThenToTheWholeText) {
    struct Case {
        std::string html;
        std::optional<std::string> fragment;
    };
    const Case cases[] = {
        // Start not below end.
        {"StartFragment:50 EndFragment:50 <!--StartFragment--> x <!--EndFragment-->", "x"},
        // End beyond the text.
        {"StartFragment:1 EndFragment:999 <!--StartFragment--><i>y</i><!--EndFragment-->",
         "<i>y</i>"},
        // Offset inside a multi-byte character.
        {"\xC3\xA9\xC3\xA9 StartFragment:1 EndFragment:3 <!--StartFragment-->z"
         "<!--EndFragment-->",
         "z"},
        // No markers: the whole trimmed text.
        {"StartFragment:9 EndFragment:3 plain", "StartFragment:9 EndFragment:3 plain"},
        {"  <p>just a fragment</p>\n", "<p>just a fragment</p>"},
        // An empty candidate gives the whole text.
        {"<!--StartFragment-->  <!--EndFragment-->", "<!--StartFragment-->  <!--EndFragment-->"},
        // The end marker must follow the start marker.
        {"<!--EndFragment-->a<!--StartFragment-->", "<!--EndFragment-->a<!--StartFragment-->"},
        {"", std::nullopt},
        {" \r\n\t\xE3\x80\x80", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extract_html_fragment(c.html), c.fragment) << c.html;
}

}  // namespace
}  // namespace tavrinel::store
