// UTF-8 validation, decoding and the White_Space helpers.
// Invalid inputs are the ill-formed sequences the Unicode standard lists.
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace tavrinel {
namespace {

TEST(Utf8Check, AcceptsWellFormedText) {
    // Includes the empty text and characters of two, three and four bytes, up to the highest
    // values each of the last two lengths allows.
    for (std::string_view text : {"", "plain ascii", "caf\xC3\xA9", "\xE2\x82\xAC 5",
                                  "\xF0\x9F\x98\x80 emoji", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(check_utf8(text).ok()) << text;
        // The boolean check must agree with the status form on every input.
        EXPECT_TRUE(is_valid_utf8(text));
    }
}

TEST(Utf8Check, RejectsIllFormedSequencesWithTheirOffset) {
    struct Case {
        std::string_view bytes;
        std::string message;
    };
    // The message gives the length of the rejected prefix and the offset of its first byte: a byte
    // that cannot begin a valid sequence, or whose next byte is out of range for it, counts 1,
    // while a valid start cut short counts the bytes it had, 2 for the two bytes at offset 2 and 3
    // where 'z' breaks the four-byte form.
    const Case cases[] = {
        {"ab\x80", "invalid UTF-8: bad sequence of 1 byte at offset 2"},    // stray continuation
        {"\xC0\xAF", "invalid UTF-8: bad sequence of 1 byte at offset 0"},  // overlong lead
        {"\xE0\x80\xAF", "invalid UTF-8: bad sequence of 1 byte at offset 0"},      // overlong
        {"x\xED\xA0\x80", "invalid UTF-8: bad sequence of 1 byte at offset 1"},     // surrogate
        {"\xF4\x90\x80\x80", "invalid UTF-8: bad sequence of 1 byte at offset 0"},  // > U+10FFFF
        {"ok\xE2\x82", "invalid UTF-8: bad sequence of 2 bytes at offset 2"},       // truncated
        {"\xF0\x9F\x98z", "invalid UTF-8: bad sequence of 3 bytes at offset 0"},    // cut short
        {"\xFF", "invalid UTF-8: bad sequence of 1 byte at offset 0"},
    };
    for (const Case& c : cases) {
        const Status status = check_utf8(c.bytes);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), c.message);
        // Decoding must refuse every input that the check refuses.
        EXPECT_FALSE(decode_utf8(c.bytes).ok());
    }
}

TEST(Utf8Decode, GivesScalarValues) {
    auto decoded = decode_utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));

    // Raw bytes take the same check; a lone lead byte at the end is reported as one byte at its
    // own offset.
    const std::uint8_t bytes[] = {'h', 'i', 0xC3};
    auto text = utf8_text_from_bytes(bytes);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), "invalid UTF-8: bad sequence of 1 byte at offset 2");
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidPrefixOnce) {
    EXPECT_EQ(utf8_lossy("a\x80z"), "a\xEF\xBF\xBDz");
    // A truncated 3-byte sequence is one replacement, not two.
    EXPECT_EQ(utf8_lossy("\xE2\x82!"), "\xEF\xBF\xBD!");
    // 0xC0 can never begin a valid sequence, so it and the byte after it are each replaced alone,
    // giving two replacements.
    EXPECT_EQ(utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8_lossy("fine \xF0\x9F\x98\x80"), "fine \xF0\x9F\x98\x80");
}

TEST(Utf8Encode, AppendsEveryLengthAndReplacesSurrogates) {
    std::string out;
    for (char32_t value : {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}}) {
        append_utf8(out, value);
    }
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    out.clear();
    // A surrogate value has no UTF-8 form, so the replacement character's three bytes are appended
    // instead.
    append_utf8(out, 0xD800);
    EXPECT_EQ(out, "\xEF\xBF\xBD");
}

// Offset 2 falls on the second byte of the two-byte character, so it is not a boundary; offset 4
// equals the size and counts as a boundary, while 5 lies past the end and does not.
TEST(Utf8Boundary, KnowsCharacterStarts) {
    const std::string_view text = "a\xC3\xA9z";
    EXPECT_TRUE(is_utf8_char_boundary(text, 0));
    EXPECT_TRUE(is_utf8_char_boundary(text, 1));
    EXPECT_FALSE(is_utf8_char_boundary(text, 2));
    EXPECT_TRUE(is_utf8_char_boundary(text, 3));
    EXPECT_TRUE(is_utf8_char_boundary(text, 4));
    EXPECT_FALSE(is_utf8_char_boundary(text, 5));
}

TEST(UnicodeWhitespace, IsExactlyTheWhiteSpaceSet) {
    const char32_t members[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,
                                0x85,   0xA0,   0x1680, 0x2000, 0x2005, 0x200A,
                                0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t value : members)
        EXPECT_TRUE(is_unicode_whitespace(value)) << static_cast<std::uint32_t>(value);
    // Near neighbours of members, such as 0x84 and 0x86 around 0x85 and 0x200B just past 0x200A,
    // must stay outside the set, as must 0x180E, 0x2060 and 0xFEFF.
    const char32_t others[] = {0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86, 0x9F,
                               0x200B, 0x180E, 0xFEFF, 0x2060, 0x3001, U'a'};
    for (char32_t value : others)
        EXPECT_FALSE(is_unicode_whitespace(value)) << static_cast<std::uint32_t>(value);
}

TEST(UnicodeWhitespace, TrimRemovesEveryMemberAtBothEnds) {
    EXPECT_EQ(trim_unicode_whitespace(" \t\n a b \r\n"), "a b");
    // Multi-byte members of two and three bytes are removed from both ends, not only ASCII spaces.
    EXPECT_EQ(trim_unicode_whitespace("\xE3\x80\x80\xC2\xA0x\xE2\x80\xA8\xC2\x85"), "x");
    // Text made only of members trims to the empty string.
    EXPECT_EQ(trim_unicode_whitespace("\xE3\x80\x80 \xC2\xA0"), "");
    EXPECT_EQ(trim_unicode_whitespace(""), "");
    // Invalid bytes are not whitespace and stay.
    EXPECT_EQ(trim_unicode_whitespace(" \x80 "), "\x80");
    // A non-whitespace character ending in the same bytes as U+3000 is kept.
    EXPECT_EQ(trim_unicode_whitespace("x\xE4\x80\x80"), "x\xE4\x80\x80");
}

TEST(UnicodeWhitespace, SplitDropsEmptyPieces) {
    // Runs of members, multi-byte ones included, split only once, and members at either end yield
    // no empty first or last piece.
    const auto pieces = split_at_unicode_whitespace("  one\t\ttwo\xE3\x80\x80three \xC2\xA0");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "one");
    EXPECT_EQ(pieces[1], "two");
    EXPECT_EQ(pieces[2], "three");
    // Text with no pieces gives an empty list, while text with no members gives one piece.
    EXPECT_TRUE(split_at_unicode_whitespace(" \n\xE2\x80\x83 ").empty());
    EXPECT_EQ(split_at_unicode_whitespace("solo").size(), 1u);
}

}  // namespace
}  // namespace tavrinel
