// Content hash, previews, placeholders, the link test and the record builders.
// All pure and deterministic: nothing here touches the database or the clipboard.
#include "store/clip_records.h"

#include <array>
#include <cstdio>

#include "common/base64.h"
#include "common/siphash.h"
#include "common/utf8.h"

namespace tavrinel::store {
namespace {

// Views the string's bytes without copying them, so the span stays valid only while the text it
// came from does.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string compute_content_hash(std::string_view content_type,
                                 std::span<const std::uint8_t> content,
                                 std::optional<std::string_view> html) {
    // 0xFF never occurs in UTF-8, so it marks where the content type ends. The 8-byte length that
    // follows fixes where the content ends and the HTML begins, so moving bytes from the content
    // into the HTML changes the hash.
    static constexpr std::uint8_t kSeparator[] = {0xFF};
    SipHasher13 hasher(0, 0);
    hasher.update(content_type);
    hasher.update(kSeparator);
    std::array<std::uint8_t, 8> length{};
    const auto size = static_cast<std::uint64_t>(content.size());
    // Least significant byte first: a 300-byte content gives 2C 01 00 00 00 00 00 00.
    for (std::size_t i = 0; i < length.size(); ++i)
        length[i] = static_cast<std::uint8_t>(size >> (8 * i));
    hasher.update(length);
    hasher.update(content);
    if (html)
        hasher.update(*html);
    hasher.update(kSeparator);
    // Sixteen digits plus the terminating NUL. %016llx pads with leading zeros, so every hash is
    // exactly 16 characters long.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(hasher.finish64()));
    return digits;
}

std::string build_text_preview(std::string_view text) {
    // One pass that stops at the cut, so a long text costs no more than its first characters.
    std::string preview;
    std::size_t characters = 0;
    bool gap = false;  // whitespace since the last character copied
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Utf8Char decoded = decode_utf8_char(text, offset);
        // Only a validly decoded whitespace character opens a gap, and undecodable bytes are
        // copied as they are. A gap before the first copied character is dropped, which trims the
        // start. A gap still open when the text ends is never written, which trims the end.
        if (decoded.valid && is_unicode_whitespace(decoded.value)) {
            gap = characters > 0;
            offset += decoded.length;
            continue;
        }
        // A gap becomes one space, counted as a character, only once another character follows: "
        // a \n b  " gives "a b".
        if (gap) {
            if (characters == kTextPreviewMaxChars)
                return preview + "...";
            preview.push_back(' ');
            ++characters;
            gap = false;
        }
        // The cut is checked before copying, so "..." appears only when a 221st character exists.
        // A text of exactly 220 characters, or 220 followed only by whitespace, comes back uncut.
        if (characters == kTextPreviewMaxChars)
            return preview + "...";
        preview.append(text.substr(offset, decoded.length));
        offset += decoded.length;
        ++characters;
    }
    return preview;
}

std::string_view locked_clip_placeholder(std::string_view content_type) {
    // Any other content type, including an unknown one, gets the text placeholder.
    if (content_type == kContentTypeImage)
        return "Sensitive image hidden";
    if (content_type == kContentTypeUrl)
        return "Sensitive link hidden";
    return "Sensitive text hidden";
}

bool is_url_text(std::string_view text) {
    const std::string_view trimmed = trim_unicode_whitespace(text);
    for (std::string_view prefix : {"http://", "https://", "ftp://", "mailto:"}) {
        if (trimmed.size() < prefix.size())
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < prefix.size() && matches; ++i) {
            matches = ascii_lower(trimmed[i]) == prefix[i];
        }
        if (matches)
            return true;
    }
    return false;
}

std::optional<CapturedClip> build_text_clip(std::string text, std::string_view content_type,
                                            std::optional<std::string> html,
                                            std::optional<std::string> source_id,
                                            std::optional<std::string> created_at) {
    std::string preview = build_text_preview(text);
    if (preview.empty())
        return std::nullopt;
    CapturedClip clip;
    clip.content_type = std::string(content_type);
    clip.text_preview = std::move(preview);
    // The hash reads html through a view, so it must run before html is moved into the clip below.
    // The text itself is only copied, never moved.
    clip.content_hash = compute_content_hash(
        content_type, as_bytes(text), html ? std::optional<std::string_view>(*html) : std::nullopt);
    clip.raw_data.assign(text.begin(), text.end());
    clip.rich_text_html = std::move(html);
    clip.source_id = std::move(source_id);
    clip.created_at = std::move(created_at);
    return clip;
}

std::optional<CapturedClip> build_clipboard_text_clip(std::string text,
                                                      std::optional<std::string> html) {
    // The type is decided in its own statement, before text is moved into the call.
    const std::string_view content_type = is_url_text(text) ? kContentTypeUrl : kContentTypeText;
    return build_text_clip(std::move(text), content_type, std::move(html), std::nullopt,
                           std::nullopt);
}

Result<CapturedClip> build_image_clip(const DecodedImage& image,
                                      std::optional<std::string> source_id,
                                      std::optional<std::string> created_at) {
    TAVRINEL_TRY(std::vector<std::uint8_t> png, encode_png(image));
    CapturedClip clip;
    clip.content_type = std::string(kContentTypeImage);
    clip.text_preview = "Image " + std::to_string(image.width) + "x" + std::to_string(image.height);
    // The hash covers the PNG bytes, not the pixels, and is taken before png is moved into
    // raw_data.
    clip.content_hash = compute_content_hash(kContentTypeImage, png, std::nullopt);
    clip.raw_data = std::move(png);
    clip.source_id = std::move(source_id);
    clip.created_at = std::move(created_at);
    return clip;
}

std::string png_data_url(std::span<const std::uint8_t> bytes) {
    return "data:image/png;base64," + base64_encode(bytes, Base64Variant::kStandard);
}

}  // namespace tavrinel::store
