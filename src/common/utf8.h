// UTF-8 validation and decoding, and the Unicode White_Space set over UTF-8 text.
// Helpers take byte views and never allocate except where they return new text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavrinel {

// Ok when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF);
// otherwise the decoder's message naming the offending byte offset.
[[nodiscard]] Status check_utf8(std::string_view bytes);
// As above for a piece of a longer text that starts at byte `base_offset` of it: the message
// names the offset in the whole text.
[[nodiscard]] Status check_utf8(std::string_view bytes, std::size_t base_offset);
bool is_valid_utf8(std::string_view bytes);

// The bytes as a UTF-8 string, or the decoder's message when they are not UTF-8.
Result<std::string> utf8_text_from_bytes(std::span<const std::uint8_t> bytes);

// The bytes read as UTF-8 with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// All scalar values of `bytes`, or the decoder's message when they are not UTF-8.
Result<std::u32string> decode_utf8(std::string_view bytes);

// One decoded character: its scalar value and its length in bytes. An invalid sequence
// decodes as U+FFFD with the length of its maximal ill-formed prefix (at least 1).
struct Utf8Char {
    char32_t value;
    std::size_t length;
    bool valid;
};
// Precondition: offset < bytes.size().
Utf8Char decode_utf8_char(std::string_view bytes, std::size_t offset);

// Appends the UTF-8 encoding of a scalar value (U+FFFD for surrogates and out-of-range values).
void append_utf8(std::string& out, char32_t value);

// The length of `bytes` without a character that it begins but does not finish (at most the
// last three bytes), so that the rest can be checked with the bytes that follow.
std::size_t utf8_complete_prefix_length(std::string_view bytes);

// The number of UTF-16 code units of a well-formed UTF-8 text (two for each character over
// U+FFFF).
std::size_t utf16_length(std::string_view valid_utf8);

// True when `offset` is 0, the length, or a byte that starts a character.
bool is_utf8_char_boundary(std::string_view bytes, std::size_t offset);

// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_unicode_whitespace(char32_t value);

// `text` without White_Space characters at either end (a view into `text`).
std::string_view trim_unicode_whitespace(std::string_view text);

// The non-empty pieces of `text` between runs of White_Space (views into `text`).
std::vector<std::string_view> split_at_unicode_whitespace(std::string_view text);

// A–Z lowered to a–z; every other byte, UTF-8 sequences included, unchanged.
char ascii_lower(char c);
std::string ascii_lower(std::string_view text);

}  // namespace tavrinel
