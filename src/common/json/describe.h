// The reader's message texts: descriptions of values ("floating point `1.0`", "map") and the
// content messages built from them ("invalid type: D, expected E", "missing field `X`", ...).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/value.h"

namespace tavrinel::json {

// Characters of an input text that a message quotes; a longer text is quoted by this prefix,
// followed by "..." and its size in bytes, so a message stays short whatever the input.
inline constexpr std::size_t kMaxQuotedChars = 64;

// Shortest text that reads back as `value`: positional for decimal exponents -5..15
// ("100.0", "0.00001", "-0.0"), otherwise exponent form ("1e+16", "1.5e-7").
std::string format_floating(double value);

std::string describe_unsigned(std::uint64_t value);  // integer `N`
std::string describe_signed(std::int64_t value);     // integer `-N`
std::string describe_floating(double value);         // floating point `F`
std::string describe_boolean(bool value);            // boolean `true`
std::string describe_string(std::string_view text);  // string "..." with debug escapes
std::string describe(const Value& value);            // any tree value; "sequence", "map", "null"

// "`a`", "`a` or `b`", or "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names);

std::string invalid_type(std::string_view description, std::string_view expected);
std::string invalid_value(std::string_view description, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view name);
std::string duplicate_field(std::string_view name);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);

}  // namespace tavrinel::json
