// The reader's message texts: value descriptions and content messages.
// Descriptions are built only when a message is due, never on the success path.
#include "common/json/describe.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "common/utf8.h"

namespace tavrinel::json {
namespace {

// One UTF-8 character of `text` at `i`, moving past it; U+FFFD for a byte that starts none.
char32_t next_char(std::string_view text, std::size_t& i) {
    // decode_utf8_char reads at i without moving it. An invalid byte advances i by one, so every
    // byte is consumed and a loop over any input always makes progress.
    const Utf8Char decoded = decode_utf8_char(text, i);
    i += decoded.valid ? decoded.length : 1;
    return decoded.value;
}

// Controls, separators other than the blank, format characters and private-use characters.
bool is_non_printing(char32_t c) {
    // C0 controls below the blank, DEL at 0x7F and the C1 range 0x80-0x9F. The blank 0x20 itself
    // stays printable.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    switch (c) {
        case 0x00A0:
        case 0x00AD:
        case 0x061C:
        case 0x1680:
        case 0x180E:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
        case 0xE0001:
            return true;
        default:
            break;
    }
    // The last test, c >= 0xF0000, covers both supplementary private-use planes and everything
    // above them.
    return (c >= 0x0600 && c <= 0x0605) || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0xFFFE ||
           c == 0xFFFF || (c >= 0xE0020 && c <= 0xE007F) || c >= 0xF0000;
}

// The bytes of the first kMaxQuotedChars characters of `text`.
std::size_t quoted_length(std::string_view text) {
    std::size_t i = 0;
    // Counts characters, not bytes. A 100-byte ASCII text yields 64 bytes here, and each invalid
    // byte counts as one character.
    for (std::size_t n = 0; n < kMaxQuotedChars && i < text.size(); ++n)
        next_char(text, i);
    return i;
}

// "..." and the size of a text that was quoted by its prefix alone; empty otherwise.
std::string cut_mark(std::string_view text, std::size_t quoted) {
    // Empty when the whole text fit, so short texts carry no mark.
    if (quoted == text.size())
        return {};
    // For a 100-byte ASCII text the message shows the first 64 characters, then "... (100 bytes)".
    // The size is that of the full text, in bytes.
    return "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string format_floating(double value) {
    // Shortest round-trip digits in scientific form, e.g. "1.5e-07" or "-1e+16".
    char buffer[64];
    // Without a precision argument, to_chars in scientific form yields the shortest digits that
    // read back exactly: 100.0 gives "1e+02".
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    std::string out;
    // Infinities and NaN have no digits or exponent to rearrange, so they are returned as to_chars
    // wrote them. A failed conversion returns whatever was written.
    if (ec != std::errc() || sci == "inf" || sci == "-inf" || sci == "nan" || sci == "-nan") {
        return std::string(sci);
    }
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    // Mantissa digits without the point: "1.23456e+02" gives digits "123456" and exponent 2.
    std::size_t e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos)) {
        if (c != '.')
            digits += c;
    }
    int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    if (exponent >= -5 && exponent <= 15) {
        if (exponent >= 0) {
            // Exponent 2 means three digits go before the point, so "123456" becomes "123.456".
            // The lone "1" from 100.0 is padded to "100" and given ".0", so it still reads as
            // floating point.
            std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= int_len) {
                out += digits;
                out.append(int_len - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, int_len);
                out += '.';
                out += digits.substr(int_len);
            }
        } else {
            // Exponent -5 puts the first digit fifth after the point: "1e-05" becomes "0." plus
            // four zeros plus "1". -0.0 arrives as "-0e+00" and leaves as "-0.0".
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    // Exponent form drops the zero padding to_chars puts in the exponent: "1.5e-07" becomes
    // "1.5e-7", while "1e+16" stays "1e+16".
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

std::string describe_unsigned(std::uint64_t value) {
    return "integer `" + std::to_string(value) + "`";
}

std::string describe_signed(std::int64_t value) {
    return "integer `" + std::to_string(value) + "`";
}

std::string describe_floating(double value) {
    return "floating point `" + format_floating(value) + "`";
}

std::string describe_boolean(bool value) {
    return value ? "boolean `true`" : "boolean `false`";
}

std::string describe_string(std::string_view text) {
    std::string out = "string \"";
    const std::size_t quoted = quoted_length(text);
    std::size_t i = 0;
    while (i < quoted) {
        char32_t c = next_char(text, i);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case 0:
                out += "\\0";
                continue;
            default:
                break;
        }
        if (is_non_printing(c)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
            out += hex;
        } else {
            append_utf8(out, c);
        }
    }
    out += '"';
    // The cut mark goes after the closing quote, outside the quoted text.
    return out + cut_mark(text, quoted);
}

std::string describe(const Value& value) {
    // Sequences and maps are named by kind only, never by their contents.
    switch (value.kind()) {
        case Value::Kind::null:
            return "null";
        case Value::Kind::boolean:
            return describe_boolean(value.as_boolean());
        case Value::Kind::unsigned_integer:
            return describe_unsigned(value.as_unsigned());
        case Value::Kind::signed_integer:
            return describe_signed(value.as_signed());
        case Value::Kind::floating:
            return describe_floating(value.as_floating());
        case Value::Kind::string:
            return describe_string(value.as_string());
        case Value::Kind::array:
            return "sequence";
        case Value::Kind::object:
            return "map";
    }
    // Reached only for a kind outside the listed enumerators.
    return "null";
}

std::string one_of(std::span<const std::string_view> names) {
    std::string out;
    if (names.size() == 1)
        return "`" + std::string(names[0]) + "`";
    if (names.size() == 2) {
        return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
    }
    // An empty span also ends up here and yields just "one of ".
    out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += '`';
        out += names[i];
        out += '`';
    }
    return out;
}

std::string invalid_type(std::string_view description, std::string_view expected) {
    return "invalid type: " + std::string(description) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view description, std::string_view expected) {
    return "invalid value: " + std::string(description) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view name) {
    return "missing field `" + std::string(name) + "`";
}

std::string duplicate_field(std::string_view name) {
    return "duplicate field `" + std::string(name) + "`";
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    // The variant name is cut to the same prefix as in describe_string but copied without escapes,
    // so backticks or control characters in it appear as they are.
    const std::size_t quoted = quoted_length(name);
    return "unknown variant `" + std::string(name.substr(0, quoted)) + "`" +
           cut_mark(name, quoted) + ", expected " + one_of(names);
}

}  // namespace tavrinel::json
