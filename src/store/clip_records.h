// The two in-memory forms of a clip (CapturedClip on its way in, StoredClip read back) and
// the pure functions that give a clip its identity and display values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/image_codec.h"
#include "common/result.h"

namespace tavrinel::store {

inline constexpr std::string_view kContentTypeText = "text";
inline constexpr std::string_view kContentTypeUrl = "url";
inline constexpr std::string_view kContentTypeImage = "image";

// Previews longer than this many characters are cut and followed by "...".
inline constexpr std::size_t kTextPreviewMaxChars = 220;

// One row of the table `clips`, fields in column order.
struct StoredClip {
    std::int64_t id = 0;
    std::optional<std::string> source_id;
    std::string content_type;
    std::string text_preview;
    std::vector<std::uint8_t> raw_data;
    std::optional<std::string> rich_text_html;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::string content_hash;
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
};

// A clip on its way into the store (see save_captured_clip).
struct CapturedClip {
    std::string content_type;
    std::string text_preview;
    std::vector<std::uint8_t> raw_data;
    std::string content_hash;
    std::optional<std::string> rich_text_html;
    std::optional<std::string> source_id;
    // "%Y-%m-%d %H:%M:%S" UTC; absent means "now" at save time.
    std::optional<std::string> created_at;
    std::optional<std::string> copied_from_app;
    std::optional<std::string> copied_from_app_icon;
    bool is_locked = false;
    bool allow_image_without_app = false;
};

// SipHash-1-3 with zero keys over: content type, 0xFF, the content length as a 64-bit
// little-endian integer, the content, the HTML (nothing when absent), 0xFF; written as 16
// lowercase hexadecimal digits. Absent and empty HTML hash alike.
std::string compute_content_hash(std::string_view content_type,
                                 std::span<const std::uint8_t> content,
                                 std::optional<std::string_view> html);

// Whitespace runs collapsed to one space, trimmed, cut after 220 characters with "...".
// Empty when the text holds only whitespace.
std::string build_text_preview(std::string_view text);

// "Sensitive image hidden", "Sensitive link hidden" or "Sensitive text hidden".
std::string_view locked_clip_placeholder(std::string_view content_type);

// A trimmed text whose ASCII-lower-cased form starts with http://, https://, ftp:// or mailto:.
bool is_url_text(std::string_view text);

// Absent when the preview of `text` is empty. The text's bytes become raw_data unchanged.
std::optional<CapturedClip> build_text_clip(std::string text, std::string_view content_type,
                                            std::optional<std::string> html,
                                            std::optional<std::string> source_id,
                                            std::optional<std::string> created_at);

// A copied text typed "url" or "text" by is_url_text; absent when its preview is empty.
std::optional<CapturedClip> build_clipboard_text_clip(std::string text,
                                                      std::optional<std::string> html);

// The image as a fresh PNG in its own pixel layout, previewed "Image {w}x{h}". Fails with
// the PNG encoder's message.
Result<CapturedClip> build_image_clip(const DecodedImage& image,
                                      std::optional<std::string> source_id,
                                      std::optional<std::string> created_at);

// "data:image/png;base64," and the bytes in padded standard Base64; the bytes are not checked.
std::string png_data_url(std::span<const std::uint8_t> bytes);

}  // namespace tavrinel::store
