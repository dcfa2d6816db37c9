// The HTML clipboard document: its fixed offsets, and that the offsets it writes lead the
// store's fragment extraction back to exactly the fragment.
#include "capture/clipboard_html_format.h"

#include <gtest/gtest.h>

#include "store/html_fragment.h"

namespace tavrinel::capture {
namespace {

// The header holds four offsets, each written as ten zero-padded digits, so its length is fixed.
// 103 header bytes plus CRLF put <html> at 105, and the fragment starts at 143. The 12-byte
// fragment ends at 155, and the 38-byte trailer brings the document to 193 bytes.
TEST(ClipboardHtmlFormatTest, HeaderNamesTheFixedOffsets) {
    // The accented letter takes two UTF-8 bytes, so offsets count bytes, not characters.
    const std::string fragment = "<b>caf\xC3\xA9</b>";  // 12 bytes
    const std::string document = build_clipboard_html_format(fragment);
    EXPECT_EQ(document.substr(0, 103),
              "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000193\r\n"
              "StartFragment:0000000143\r\nEndFragment:0000000155");
    EXPECT_EQ(document.size(), 193u);
    EXPECT_EQ(document.substr(105, 6), "<html>");
    EXPECT_EQ(document.substr(143, fragment.size()), fragment);
    EXPECT_EQ(document.substr(155), "\r\n<!--EndFragment-->\r\n</body>\r\n</html>");
}

// For any fragment length, EndFragment is 143 plus the size and EndHTML is 181 plus the size, 38
// trailer bytes past the fragment, which is the whole document. Extraction is checked only for
// non-empty fragments.
TEST(ClipboardHtmlFormatTest, OffsetsLeadBackToTheFragment) {
    for (std::string fragment : {std::string("<i>x</i>"), std::string(5000, 'a'), std::string()}) {
        const std::string document = build_clipboard_html_format(fragment);
        auto start = store::parse_html_fragment_offset(document, "StartFragment:");
        auto end = store::parse_html_fragment_offset(document, "EndFragment:");
        auto start_html = store::parse_html_fragment_offset(document, "StartHTML:");
        auto end_html = store::parse_html_fragment_offset(document, "EndHTML:");
        ASSERT_TRUE(start && end && start_html && end_html);
        EXPECT_EQ(*start_html, 105u);
        EXPECT_EQ(*start, 143u);
        EXPECT_EQ(*end, 143u + fragment.size());
        EXPECT_EQ(*end_html, 181u + fragment.size());
        EXPECT_EQ(*end_html, document.size());
        if (!fragment.empty()) {
            EXPECT_EQ(store::extract_html_fragment(document), fragment);
        }
    }
}

}  // namespace
}  // namespace tavrinel::capture
