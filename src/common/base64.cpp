// Base64 through sodium_bin2base64 and sodium_base642bin.
// Neither function needs sodium_init, so this file keeps no library state.
#include "common/base64.h"

#include <sodium.h>

namespace tavrinel {
namespace {

int sodium_variant(Base64Variant variant) {
    switch (variant) {
        case Base64Variant::kStandard:
            return sodium_base64_VARIANT_ORIGINAL;
        case Base64Variant::kStandardNoPadding:
            return sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
        case Base64Variant::kUrlSafe:
            return sodium_base64_VARIANT_URLSAFE;
        case Base64Variant::kUrlSafeNoPadding:
            return sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    }
    // Reached only for a value outside the enumerators, which falls back to the standard alphabet.
    return sodium_base64_VARIANT_ORIGINAL;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes, Base64Variant variant) {
    const int sodium = sodium_variant(variant);
    // The length includes the terminating NUL that sodium writes.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium);
    // Removes sodium's NUL so that size() is the text length; 3 bytes in kStandard reserve 5
    // characters and keep 4.
    text.pop_back();
    return text;
}

std::string base64_encode(std::string_view bytes, Base64Variant variant) {
    return base64_encode(std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                         variant);
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text, Base64Variant variant) {
    // An upper bound on the decoded size: 10 characters allocate 9 bytes, while at most 7 can come
    // out of them.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t decoded_length = 0;
    const char* end = nullptr;
    // With an end pointer sodium reports where parsing stopped, and the check below requires that
    // to be the whole text; the nullptr ignore list lets no character be skipped.
    const int status = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(),
                                         nullptr, &decoded_length, &end, sodium_variant(variant));
    const std::size_t consumed = end == nullptr ? 0 : static_cast<std::size_t>(end - text.data());
    if (status != 0 || consumed != text.size()) {
        // Parsing that stopped early names its offset, e.g. "QUJD!" stops at the '!' with offset
        // 4; a failed status after the whole text was consumed means the last group is incomplete
        // or not canonical.
        if (consumed < text.size()) {
            return fail("Invalid Base64: unexpected character or padding at offset " +
                        std::to_string(consumed));
        }
        return fail("Invalid Base64: the text ends in an incomplete or non-canonical group");
    }
    // Shrinks the buffer to the bytes sodium actually wrote.
    bytes.resize(decoded_length);
    return bytes;
}

}  // namespace tavrinel
