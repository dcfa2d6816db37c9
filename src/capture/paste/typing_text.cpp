// Line-end normalisation, UTF-16 encoding and batching for the typing worker.
// Works on UTF-8 input as the store keeps it.
#include "capture/paste/typing_text.h"

#include "common/utf8.h"

namespace tavrinel::capture::paste {

std::string normalize_line_ends_for_typing(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone CR is copied unchanged, so "a\r\nb\nc\rd" becomes "a\rb\rc\rd".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back('\r');
            ++i;
        } else if (text[i] == '\n') {
            out.push_back('\r');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::u16string utf16_units(std::string_view text) {
    std::u16string units;
    // UTF-8 never takes fewer bytes than the UTF-16 units it becomes, so the byte count is enough
    // to reserve.
    units.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Char c = decode_utf8_char(text, offset);
        offset += c.length;
        // Characters above the BMP split into a surrogate pair: U+1F600 gives v = 0xF600, a high
        // unit of 0xD83D and a low unit of 0xDE00.
        if (c.value >= 0x10000) {
            const char32_t v = c.value - 0x10000;
            units.push_back(static_cast<char16_t>(0xd800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xdc00 + (v & 0x3ff)));
        } else {
            units.push_back(static_cast<char16_t>(c.value));
        }
    }
    return units;
}

std::vector<std::u16string_view> typing_batches(std::u16string_view units) {
    std::vector<std::u16string_view> batches;
    // 200 units give slices of 96, 96 and 8, and empty input gives no batches; the views point
    // into `units`, which must outlive them.
    for (std::size_t start = 0; start < units.size(); start += kTypingBatchUnits) {
        batches.push_back(units.substr(start, kTypingBatchUnits));
    }
    return batches;
}

std::size_t count_scalar_values(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        offset += decode_utf8_char(text, offset).length;
    }
    return count;
}

bool fits_direct_typing(std::string_view text) {
    // The limit counts scalar values, not UTF-16 units, so 800 characters above the BMP still pass
    // and become 1600 units, sent as 17 batches.
    return count_scalar_values(text) <= kDirectTypingMaxChars;
}

}  // namespace tavrinel::capture::paste
