// Base64 (RFC 4648) in the standard and URL-safe alphabets, with or without "=" padding.
// Encoding and strict decoding are done by libsodium.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavrinel {

enum class Base64Variant {
    kStandard,           // "+" and "/", "=" padding
    kStandardNoPadding,  // "+" and "/", no padding
    kUrlSafe,            // "-" and "_", "=" padding
    kUrlSafeNoPadding,   // "-" and "_", no padding
};

std::string base64_encode(std::span<const std::uint8_t> bytes,
                          Base64Variant variant = Base64Variant::kStandard);
std::string base64_encode(std::string_view bytes, Base64Variant variant = Base64Variant::kStandard);

// Decodes the whole of `text`. Padding must be exactly as the variant requires and unused
// trailing bits must be zero (canonical form); anything else fails with a message.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text,
                                                Base64Variant variant = Base64Variant::kStandard);

}  // namespace tavrinel
