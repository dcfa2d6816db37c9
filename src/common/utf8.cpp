// UTF-8 decoding after the Unicode "maximal subpart" rule, and White_Space helpers.
// Invalid bytes never count as whitespace, so trimming and splitting keep them in place.
#include "common/utf8.h"

namespace tavrinel {
namespace {

// Given for every invalid sequence, and by append_utf8 in place of surrogates and values above
// U+10FFFF.
constexpr char32_t kReplacement = 0xFFFD;

std::uint8_t byte_at(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

// Continuation bytes have the form 10xxxxxx, that is 0x80..0xBF.
bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// For example, offset 5 and length 1 give "invalid UTF-8: bad sequence of 1 byte at offset 5".
std::string invalid_sequence_message(std::size_t offset, std::size_t length) {
    return "invalid UTF-8: bad sequence of " + std::to_string(length) + " byte" +
           (length == 1 ? "" : "s") + " at offset " + std::to_string(offset);
}

}  // namespace

// The lead byte fixes the sequence length and the range allowed for the second byte; later bytes
// need only be continuation bytes. Decoding stops at the first byte out of range. That byte is not
// counted, so the caller resumes at it.
Utf8Char decode_utf8_char(std::string_view bytes, std::size_t offset) {
    const std::uint8_t lead = byte_at(bytes, offset);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t needed = 0;
    char32_t value = 0;
    std::uint8_t second_min = 0x80;
    std::uint8_t second_max = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only encode values below 0x80 in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            second_min = 0xA0;  // no overlongs
        if (lead == 0xED)
            second_max = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            second_min = 0x90;  // no overlongs
        if (lead == 0xF4)
            second_max = 0x8F;  // nothing above U+10FFFF
    } else {
        // Bytes 0x80..0xC1 and 0xF5..0xFF start no sequence, so each becomes one replacement of
        // length 1.
        return {kReplacement, 1, false};
    }

    std::size_t length = 1;
    for (std::size_t i = 0; i < needed; ++i) {
        const std::size_t at = offset + 1 + i;
        // A sequence cut off by the end keeps the bytes seen so far; for example, E2 82 at the end
        // gives length 2.
        if (at >= bytes.size())
            return {kReplacement, length, false};
        const std::uint8_t byte = byte_at(bytes, at);
        const bool in_range =
            i == 0 ? (byte >= second_min && byte <= second_max) : is_continuation(byte);
        // For E2 41 the length stays 1, so the caller decodes the 'A' next instead of swallowing
        // it.
        if (!in_range)
            return {kReplacement, length, false};
        // Each continuation byte adds six bits: E2 82 AC builds 0x02, then 0x82, then 0x20AC.
        value = (value << 6) | (byte & 0x3F);
        ++length;
    }
    return {value, length, true};
}

Status check_utf8(std::string_view bytes) {
    return check_utf8(bytes, 0);
}

Status check_utf8(std::string_view bytes, std::size_t base_offset) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // ASCII bytes are stepped over without a call to the decoder.
        if (byte_at(bytes, offset) < 0x80) {
            ++offset;
            continue;
        }
        const Utf8Char decoded = decode_utf8_char(bytes, offset);
        if (!decoded.valid)
            return fail(invalid_sequence_message(base_offset + offset, decoded.length));
        offset += decoded.length;
    }
    return ok_status();
}

std::size_t utf8_complete_prefix_length(std::string_view bytes) {
    // Steps back over at most three trailing continuation bytes to reach the byte before them,
    // which is taken as the lead.
    std::size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 3 && is_continuation(byte_at(bytes, start - 1)))
        --start;
    // Empty text, or text of only continuation bytes, has no lead to judge, so nothing is held
    // back.
    if (start == 0)
        return bytes.size();
    const std::uint8_t lead = byte_at(bytes, start - 1);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // Example: "abc" E2 82 gives start 4, lead E2 at index 3 with length 3 but only 2 bytes
    // available, so the result is 3. An ASCII or invalid lead gets length 1 and keeps everything.
    const std::size_t available = bytes.size() - (start - 1);
    return length > available ? start - 1 : bytes.size();
}

std::size_t utf16_length(std::string_view valid_utf8) {
    std::size_t units = 0;
    for (const char c : valid_utf8) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Only lead bytes are counted. A four-byte lead (0xF0 and above) stands for a character
        // beyond U+FFFF, which UTF-16 stores as a surrogate pair.
        if (!is_continuation(byte))
            units += byte >= 0xF0 ? 2u : 1u;
    }
    return units;
}

bool is_valid_utf8(std::string_view bytes) {
    return check_utf8(bytes).ok();
}

Result<std::string> utf8_text_from_bytes(std::span<const std::uint8_t> bytes) {
    // The bytes are copied first and checked afterwards; the copy is returned only when the check
    // passes.
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TAVRINEL_CHECK(check_utf8(text));
    return text;
}

// Valid sequences are copied byte for byte, and each maximal invalid subpart becomes one
// three-byte U+FFFD. The output can therefore outgrow the reserved size: E2 82 41 gives EF BF BD
// 41.
std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const Utf8Char decoded = decode_utf8_char(bytes, offset);
        if (decoded.valid) {
            out.append(bytes.substr(offset, decoded.length));
        } else {
            append_utf8(out, kReplacement);
        }
        offset += decoded.length;
    }
    return out;
}

Result<std::u32string> decode_utf8(std::string_view bytes) {
    std::u32string out;
    // Each scalar value takes at least one byte, so the byte count bounds the number of values.
    out.reserve(bytes.size());
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const Utf8Char decoded = decode_utf8_char(bytes, offset);
        if (!decoded.valid)
            return fail(invalid_sequence_message(offset, decoded.length));
        out.push_back(decoded.value);
        offset += decoded.length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t value) {
    // This replacement keeps the output well-formed whatever value is passed.
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        value = kReplacement;
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        // Example: U+00E9 gives C3 A9.
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        // Example: U+1F600 gives F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

bool is_utf8_char_boundary(std::string_view bytes, std::size_t offset) {
    // Both ends count before the range check, so offset == size is true and anything past it is
    // false.
    if (offset == 0 || offset == bytes.size())
        return true;
    if (offset > bytes.size())
        return false;
    return !is_continuation(byte_at(bytes, offset));
}

bool is_unicode_whitespace(char32_t value) {
    switch (value) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0020:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // The default branch covers the run U+2000..U+200A; the cases above list the scattered
            // code points.
            return value >= 0x2000 && value <= 0x200A;
    }
}

namespace {

// Length in bytes of the whitespace character at `offset`, or 0 when there is none.
std::size_t whitespace_length_at(std::string_view text, std::size_t offset) {
    const Utf8Char decoded = decode_utf8_char(text, offset);
    return decoded.valid && is_unicode_whitespace(decoded.value) ? decoded.length : 0;
}

// Length of the whitespace character that ends just before `end`, or 0.
std::size_t whitespace_length_before(std::string_view text, std::size_t end) {
    // The caller guarantees end > 0. The scan passes at most two continuation bytes, since a
    // whitespace character takes at most three bytes (U+3000 is E3 80 80).
    std::size_t start = end - 1;
    // A whitespace character is at most 3 bytes long.
    while (start > 0 && end - start < 3 && is_continuation(byte_at(text, start)))
        --start;
    const std::size_t length = whitespace_length_at(text, start);
    // The decoded character must end exactly at `end`. A stray continuation byte or an invalid
    // sequence therefore ends the trim.
    return start + length == end ? length : 0;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
    std::size_t begin = 0;
    // Stops at the first character that is not whitespace or at an invalid byte.
    while (begin < text.size()) {
        const std::size_t length = whitespace_length_at(text, begin);
        if (length == 0)
            break;
        begin += length;
    }
    std::size_t end = text.size();
    // `end > begin` keeps the back scan from reaching bytes already trimmed at the front; text
    // made only of whitespace gives an empty view.
    while (end > begin) {
        const std::size_t length = whitespace_length_before(text, end);
        if (length == 0)
            break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_at_unicode_whitespace(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t offset = 0;
    std::size_t piece_start = 0;
    while (offset < text.size()) {
        const std::size_t length = whitespace_length_at(text, offset);
        if (length == 0) {
            // Skipping by the decoded length (at least 1, invalid bytes included) never splits a
            // character, so a whitespace test never starts in the middle of one.
            offset += decode_utf8_char(text, offset).length;
            continue;
        }
        // After each whitespace character piece_start equals offset, so runs of whitespace add no
        // empty pieces.
        if (offset > piece_start)
            pieces.push_back(text.substr(piece_start, offset - piece_start));
        offset += length;
        piece_start = offset;
    }
    if (offset > piece_start)
        pieces.push_back(text.substr(piece_start, offset - piece_start));
    return pieces;
}

char ascii_lower(char c) {
    // Bytes of 0x80 and above lie outside 'A'..'Z' whether char is signed or not, so UTF-8
    // sequences pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = ascii_lower(c);
    return lower;
}

}  // namespace tavrinel
