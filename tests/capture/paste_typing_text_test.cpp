// Text preparation for direct typing: line ends, UTF-16 units, batches and the 800-character
// limit counted in scalar values.
#include "capture/paste/typing_text.h"

#include <gtest/gtest.h>

namespace tavrinel::capture::paste {
namespace {

// "\r\n" and a lone "\n" each become one "\r", and a lone "\r" stays, so "\r\n\n\r\r\n" holds four
// line ends.
TEST(NormalizeLineEnds, EveryLineEndBecomesOneCarriageReturn) {
    EXPECT_EQ(normalize_line_ends_for_typing("a\r\nb"), "a\rb");
    EXPECT_EQ(normalize_line_ends_for_typing("a\nb\n"), "a\rb\r");
    EXPECT_EQ(normalize_line_ends_for_typing("a\rb"), "a\rb");
    EXPECT_EQ(normalize_line_ends_for_typing("\r\n\n\r\r\n"), "\r\r\r\r");
    EXPECT_EQ(normalize_line_ends_for_typing(""), "");
}

TEST(Utf16Units, CharactersOutsideTheBmpBecomeSurrogatePairs) {
    EXPECT_EQ(utf16_units("é ж"), u"é ж");
    EXPECT_EQ(utf16_units("😀"), (std::u16string{0xd83d, 0xde00}));
    // The byte 0xff cannot occur in UTF-8, so it becomes one U+FFFD replacement unit.
    EXPECT_EQ(utf16_units("a\xff"), (std::u16string{u'a', 0xfffd}));
}

TEST(TypingBatches, AtMost96UnitsEach) {
    const std::u16string units(200, u'x');
    const auto batches = typing_batches(units);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 96u);
    EXPECT_EQ(batches[1].size(), 96u);
    EXPECT_EQ(batches[2].size(), 8u);
    // Empty input gives no batches at all, not one empty batch.
    EXPECT_TRUE(typing_batches(u"").empty());
}

TEST(FitsDirectTyping, LimitIsEightHundredScalarValues) {
    EXPECT_TRUE(fits_direct_typing(""));
    EXPECT_TRUE(fits_direct_typing(std::string(800, 'a')));
    EXPECT_FALSE(fits_direct_typing(std::string(801, 'a')));
    // Multi-byte characters count once each.
    std::string emoji;
    for (int i = 0; i < 800; ++i)
        emoji += "😀";
    // Each emoji is four UTF-8 bytes and two UTF-16 units but counts once, so 800 fit and one more
    // "é" goes over the limit.
    EXPECT_EQ(count_scalar_values(emoji), 800u);
    EXPECT_TRUE(fits_direct_typing(emoji));
    EXPECT_FALSE(fits_direct_typing(emoji + "é"));
}

}  // namespace
}  // namespace tavrinel::capture::paste
