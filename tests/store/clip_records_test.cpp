// Content hashes, previews, placeholders, the link test and the record builders.
// All pure functions: no database is involved.
#include "store/clip_records.h"

#include <gtest/gtest.h>

#include "common/base64.h"
#include "common/image_codec.h"

namespace tavrinel::store {
namespace {

// Views the characters of text as bytes without copying, so the span points into text's storage
// and must not outlive it; the callers here pass literals, which last for the whole program.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Appends count copies of piece, so a count of zero or less gives an empty string.
std::string repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(ContentHash, MatchesTheKnownValueAndSeparatesTypes) {
    // The expected hash is fixed, so any change to how the type, content or HTML are fed into the
    // hash fails here; the next line shows that the content type is part of what is hashed.
    EXPECT_EQ(compute_content_hash("text", bytes_of("abc"), std::nullopt), "64550583fef1b952");
    EXPECT_NE(compute_content_hash("url", bytes_of("abc"), std::nullopt), "64550583fef1b952");
    // Absent and empty HTML hash alike; any HTML changes the hash.
    EXPECT_EQ(compute_content_hash("text", bytes_of("abc"), ""), "64550583fef1b952");
    EXPECT_NE(compute_content_hash("text", bytes_of("abc"), "<b>abc</b>"), "64550583fef1b952");
    // The length prefix keeps content and HTML apart: "ab"+"c" differs from "abc"+"".
    EXPECT_NE(compute_content_hash("text", bytes_of("ab"), "c"),
              compute_content_hash("text", bytes_of("abc"), std::nullopt));
    // Even empty content gives a 16-character lowercase hex string, so the hash has a fixed width
    // whatever the input.
    const std::string hash = compute_content_hash("image", {}, std::nullopt);
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(TextPreview, CollapsesWhitespaceAndCutsAfter220Characters) {
    struct Case {
        std::string text;
        std::string preview;
    };
    // U+3000 and U+00A0 count as whitespace, so the second case collapses to nothing. The limit
    // counts characters, not bytes: 220 four-byte emoji stay whole, and 221 become 220 plus "...".
    // Trailing whitespace after exactly 220 characters adds no space and no ellipsis.
    const Case cases[] = {
        {" \t a \n\r  b \n", "a b"},
        {"\xE3\x80\x80\xC2\xA0 ", ""},
        {"", ""},
        {std::string(220, 'x'), std::string(220, 'x')},
        {std::string(221, 'x'), std::string(220, 'x') + "..."},
        // A character outside the BMP counts once (4 bytes each).
        {repeat("\xF0\x9F\x98\x80", 221), repeat("\xF0\x9F\x98\x80", 220) + "..."},
        {repeat("\xF0\x9F\x98\x80", 220), repeat("\xF0\x9F\x98\x80", 220)},
        // The joining space counts: 219 letters, a space and "b" is 221 characters.
        {std::string(219, 'a') + "   b", std::string(219, 'a') + " ..."},
        {std::string(220, 'a') + "  b", std::string(220, 'a') + "..."},
        {std::string(220, 'a') + "   ", std::string(220, 'a')},
    };
    // Streaming the input text names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(build_text_preview(c.text), c.preview) << c.text;
}

TEST(LockedPlaceholder, DependsOnTheExactContentType) {
    EXPECT_EQ(locked_clip_placeholder("image"), "Sensitive image hidden");
    EXPECT_EQ(locked_clip_placeholder("url"), "Sensitive link hidden");
    EXPECT_EQ(locked_clip_placeholder("text"), "Sensitive text hidden");
    // The type comparison is case-sensitive, so "Image" gets the text placeholder, as any unknown
    // type does.
    EXPECT_EQ(locked_clip_placeholder("Image"), "Sensitive text hidden");
    EXPECT_EQ(locked_clip_placeholder("other"), "Sensitive text hidden");
}

TEST(UrlText, RecognisesTheFourSchemesInAnyCase) {
    // Leading whitespace is skipped, including U+3000, and a trailing newline does not matter. The
    // scheme must open the text and, for http, https and ftp, be followed by "//", so "https:/"
    // and "http:" fail. "mailto:" needs nothing after its colon. "file" is not among the schemes.
    const std::pair<std::string_view, bool> cases[] = {
        {"   HTTPS://Example.com", true},
        {"http://a", true},
        {"MaIlTo:", true},
        {"ftp://files", true},
        {"\xE3\x80\x80https://x\n", true},
        {"https:/example.com", false},
        {"file:///etc/hosts", false},
        {"www.example.com", false},
        {"see https://x", false},
        {"", false},
        {"http:", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(is_url_text(text), expected) << text;
}

TEST(TextClip, KeepsTheUntrimmedBytesAndHashesThem) {
    // Only the preview is trimmed and collapsed. raw_data and the hash use the exact input, so
    // these two clips share a preview yet are different contents.
    auto padded = build_text_clip("  a b \n", "text", std::nullopt, std::nullopt, std::nullopt);
    auto bare = build_text_clip("a b", "text", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(padded && bare);
    EXPECT_EQ(padded->text_preview, "a b");
    EXPECT_EQ(std::string(padded->raw_data.begin(), padded->raw_data.end()), "  a b \n");
    EXPECT_EQ(padded->text_preview, bare->text_preview);
    EXPECT_NE(padded->content_hash, bare->content_hash);
    EXPECT_EQ(padded->content_hash,
              compute_content_hash("text", bytes_of("  a b \n"), std::nullopt));
}

TEST(TextClip, CarriesHtmlSourceAndTimeButNeverAppOrFlags) {
    // The arguments are the text, content type, HTML, source id and creation time, in that order;
    // the HTML also enters the hash.
    auto clip = build_text_clip("abc", "url", "<i>abc</i>", "item-7", "2024-01-02 03:04:05");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->content_type, "url");
    EXPECT_EQ(clip->rich_text_html, "<i>abc</i>");
    EXPECT_EQ(clip->source_id, "item-7");
    EXPECT_EQ(clip->created_at, "2024-01-02 03:04:05");
    EXPECT_EQ(clip->content_hash, compute_content_hash("url", bytes_of("abc"), "<i>abc</i>"));
    EXPECT_FALSE(clip->copied_from_app || clip->copied_from_app_icon);
    EXPECT_FALSE(clip->is_locked || clip->allow_image_without_app);
}

TEST(TextClip, WhitespaceOnlyTextGivesNoRecord) {
    // Text holding only whitespace gives no record, even when HTML is supplied.
    EXPECT_FALSE(
        build_text_clip("\xE3\x80\x80 \xC2\xA0\t", "text", "<b>x</b>", "id", std::nullopt));
    EXPECT_FALSE(build_clipboard_text_clip(" \n ", std::nullopt));
}

TEST(ClipboardTextClip, TypesByTheLinkTest) {
    // The link test alone sets the type; surrounding spaces and an upper-case scheme still make
    // this a url clip.
    auto link = build_clipboard_text_clip("  HTTPS://example.com/x ", std::nullopt);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->content_type, "url");
    auto text = build_clipboard_text_clip("hello", "<p>hello</p>");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->content_type, "text");
    EXPECT_EQ(text->rich_text_html, "<p>hello</p>");
    // The clipboard builder fills in no source id and no creation time.
    EXPECT_FALSE(text->source_id || text->created_at);
}

TEST(ImageClip, StoresAFreshPngOfTheImage) {
    DecodedImage image;
    image.width = 3;
    image.height = 2;
    image.layout = PixelLayout::kRgba;
    // A 3x2 RGBA image needs 3 * 2 * 4 = 24 bytes.
    image.pixels.assign(3 * 2 * 4, 0x7F);
    auto clip = build_image_clip(image, "hist-1", "2024-05-06 07:08:09");
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ(clip->content_type, "image");
    EXPECT_EQ(clip->text_preview, "Image 3x2");
    // raw_data equals a separate PNG encoding of the same image, and the hash is computed over
    // those PNG bytes, so equal pixels give equal hashes.
    EXPECT_EQ(clip->raw_data, *encode_png(image));
    EXPECT_EQ(clip->content_hash, compute_content_hash("image", clip->raw_data, std::nullopt));
    EXPECT_FALSE(clip->rich_text_html);
    EXPECT_EQ(clip->source_id, "hist-1");
    // Decoding the stored PNG gives back the RGBA layout.
    auto decoded = decode_image(clip->raw_data);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->layout, PixelLayout::kRgba);

    // Equal pictures are one content.
    EXPECT_EQ(build_image_clip(image, std::nullopt, std::nullopt)->content_hash,
              clip->content_hash);

    // With 23 bytes left, fewer than the 24 that 3x2 RGBA needs, the builder reports an encoding
    // error instead of a clip.
    image.pixels.pop_back();
    auto broken = build_image_clip(image, std::nullopt, std::nullopt);
    ASSERT_FALSE(broken.ok());
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the prefix.
    EXPECT_EQ(broken.error().rfind("Cannot encode PNG: ", 0), 0u);
}

TEST(PngDataUrl, IsPaddedStandardBase64OfTheBytes) {
    // Five bytes encode to eight characters ending in one "="; 0xFB 0xFF gives "+/8=", which
    // checks the standard alphabet's "+" and "/" rather than the URL-safe ones. Empty input leaves
    // only the prefix.
    EXPECT_EQ(png_data_url(bytes_of("hello")), "data:image/png;base64,aGVsbG8=");
    EXPECT_EQ(png_data_url(bytes_of("\xFB\xFF")), "data:image/png;base64,+/8=");
    EXPECT_EQ(png_data_url({}), "data:image/png;base64,");
}

}  // namespace
}  // namespace tavrinel::store
