// TextReader: strict JSON syntax over a byte view, with positions computed only for errors.
// Strings are checked as UTF-8; skipped values are walked with an explicit stack.
#include "common/json/text_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "common/json/describe.h"
#include "common/utf8.h"

namespace tavrinel::json {
namespace {

// The EOF texts depend on what was open when the input ran out, so the same truncation reads
// differently inside a list, an object or a string.
constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kInvalidNumber = "invalid number";

// Bytes that end the plain run of a string: quote, backslash, controls and non-ASCII.
constexpr std::array<bool, 256> make_string_stops() {
    // Starts all false, and only the listed bytes are set. The string loops race over unmarked
    // bytes and handle each marked byte on its own.
    std::array<bool, 256> stops{};
    for (std::size_t c = 0; c < 0x20; ++c)
        stops[c] = true;
    for (std::size_t c = 0x80; c < 0x100; ++c)
        stops[c] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}
constexpr std::array<bool, 256> kStringStops = make_string_stops();

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

int hex_value(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decimal exponent of the first significant digit of a number token, or nothing for zero.
// Used only to tell overflow from underflow.
std::optional<long long> leading_exponent(std::string_view token) {
    // Worked example: "-0.00123e4" skips the sign and finds one integer digit, which is zero. In
    // the fraction the digits sit at positions -1, -2 and -3, so first is -3. Adding the exponent
    // 4 gives 1, and indeed 12.3 leads at 10^1.
    std::size_t i = token.front() == '-' ? 1 : 0;
    long long position = 0;  // exponent of the digit at i, relative to the decimal point
    std::size_t int_digits = 0;
    while (i + int_digits < token.size() && is_digit(token[i + int_digits]))
        ++int_digits;
    std::optional<long long> first;
    // The first nonzero integer digit, at index k, sits at exponent int_digits-1-k: "123" gives 2.
    for (std::size_t k = 0; k < int_digits && !first; ++k) {
        if (token[i + k] != '0')
            first = static_cast<long long>(int_digits - 1 - k);
    }
    i += int_digits;
    if (i < token.size() && token[i] == '.') {
        ++i;
        position = -1;
        while (i < token.size() && is_digit(token[i])) {
            if (!first && token[i] != '0')
                first = position;
            --position;
            ++i;
        }
    }
    // All digits are zero. Zero neither overflows nor underflows.
    if (!first)
        return std::nullopt;
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negative = false;
        // scan_number has already required at least one digit after the marker and optional sign,
        // so this index stays in bounds and the loop below reads only digits.
        if (token[i] == '+' || token[i] == '-')
            negative = token[i++] == '-';
        while (i < token.size()) {
            // Clamped at 10^12 so a very long exponent cannot overflow long long. The caller needs
            // only the sign of the sum.
            exponent = std::min<long long>(exponent * 10 + (token[i++] - '0'), 1'000'000'000'000LL);
        }
        if (negative)
            exponent = -exponent;
    }
    return *first + exponent;
}

}  // namespace

std::string describe(const Number& number) {
    switch (number.kind) {
        case Number::Kind::unsigned_integer:
            return describe_unsigned(number.unsigned_value);
        case Number::Kind::signed_integer:
            return describe_signed(number.signed_value);
        case Number::Kind::floating:
            return describe_floating(number.floating_value);
    }
    return {};
}

Error TextReader::error_at_next(std::string_view message) const {
    // The stop is one past the byte at offset_, so position_suffix reports the 1-based column of
    // that byte. At the end of the text it is clamped to the text size.
    return error_at(std::min(offset_ + 1, text_.size()), message);
}

Error TextReader::error_at(std::size_t stop, std::string_view message) const {
    return fail(std::string(message) + position_suffix(stop));
}

std::string TextReader::position_suffix(std::size_t stop) const {
    stop = std::min(stop, text_.size());
    std::string_view before = text_.substr(0, stop);
    // Counts newlines over the whole prefix on every call. This runs only while building an error,
    // so the success path never pays for it.
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t last_break = before.rfind('\n');
    std::size_t column = last_break == std::string_view::npos ? stop : stop - last_break - 1;
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Consumes JSON whitespace only and leaves the returned byte unread, returning it as its unsigned
// value.
int TextReader::peek_after_whitespace() {
    while (offset_ < text_.size()) {
        char c = text_[offset_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            return static_cast<unsigned char>(c);
        }
        ++offset_;
    }
    return kEndOfText;
}

Status TextReader::enter_nested() {
    // remaining_depth_ counts down on each opened container, and reaching zero is an error.
    // Callers call this before moving past the bracket, so the reported column is the bracket's.
    if (--remaining_depth_ == 0)
        return error_at_next("recursion limit exceeded");
    return ok_status();
}

// A non-ASCII byte starts a character at offset_: take the whole well-formed sequence.
Status TextReader::check_multibyte() {
    // decode_utf8_char checks the whole sequence. On failure only the first byte is consumed
    // before the error is built.
    const Utf8Char decoded = decode_utf8_char(text_, offset_);
    if (!decoded.valid) {
        ++offset_;
        return error_here("invalid unicode code point");
    }
    offset_ += decoded.length;
    return ok_status();
}

Status TextReader::read_hex_escape(std::uint32_t& out) {
    // Exactly four hex digits, either case, most significant first: "00e9" gives 0xE9. Running out
    // of text reports EOF in a string rather than a bad escape.
    out = 0;
    for (int k = 0; k < 4; ++k) {
        if (offset_ >= text_.size())
            return error_at(text_.size(), kEofString);
        int digit = hex_value(static_cast<unsigned char>(text_[offset_++]));
        if (digit < 0)
            return error_here("invalid escape");
        out = (out << 4) | static_cast<std::uint32_t>(digit);
    }
    return ok_status();
}

// After the backslash: one escape, its text appended to scratch_.
Status TextReader::read_escape() {
    if (offset_ >= text_.size())
        return error_at(text_.size(), kEofString);
    // The byte after the backslash is consumed before matching, so an unknown escape such as "\x"
    // is reported after the x.
    char c = text_[offset_++];
    switch (c) {
        case '"':
            scratch_ += '"';
            return ok_status();
        case '\\':
            scratch_ += '\\';
            return ok_status();
        case '/':
            scratch_ += '/';
            return ok_status();
        case 'b':
            scratch_ += '\b';
            return ok_status();
        case 'f':
            scratch_ += '\f';
            return ok_status();
        case 'n':
            scratch_ += '\n';
            return ok_status();
        case 'r':
            scratch_ += '\r';
            return ok_status();
        case 't':
            scratch_ += '\t';
            return ok_status();
        case 'u':
            break;
        default:
            return error_here("invalid escape");
    }
    std::uint32_t unit = 0;
    TAVRINEL_CHECK(read_hex_escape(unit));
    // A unit in DC00-DFFF cannot open a pair and is rejected.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return error_here("lone leading surrogate in hex escape");
    if (unit < 0xD800 || unit > 0xDBFF) {
        append_utf8(scratch_, unit);
        return ok_status();
    }
    for (char expected : {'\\', 'u'}) {
        if (offset_ >= text_.size())
            return error_at(text_.size(), kEofString);
        if (text_[offset_++] != expected)
            return error_here("unexpected end of hex escape");
    }
    std::uint32_t low = 0;
    TAVRINEL_CHECK(read_hex_escape(low));
    if (low < 0xDC00 || low > 0xDFFF)
        return error_here("lone leading surrogate in hex escape");
    append_utf8(scratch_, 0x10000 + (((unit - 0xD800) << 10) | (low - 0xDC00)));
    return ok_status();
}

Result<std::string_view> TextReader::read_string() {
    // The caller has already seen that the byte at offset_ is a quote.
    ++offset_;  // the opening quote
    // run_start marks the first byte not yet copied into scratch_.
    std::size_t run_start = offset_;
    bool escaped = false;
    for (;;) {
        while (offset_ < text_.size() &&
               !kStringStops[static_cast<unsigned char>(text_[offset_])]) {
            ++offset_;
        }
        if (offset_ >= text_.size())
            return error_at(text_.size(), kEofString);
        unsigned char c = static_cast<unsigned char>(text_[offset_]);
        if (c == '"') {
            std::string_view run = text_.substr(run_start, offset_ - run_start);
            ++offset_;
            // With no escape the result is a view straight into text_, made without copying.
            if (!escaped)
                return run;
            // With escapes the result views scratch_, which the next string containing an escape
            // clears. Callers must copy it before reading on.
            scratch_.append(run);
            return std::string_view(scratch_);
        }
        if (c == '\\') {
            // The first escape of this string drops whatever an earlier string left in scratch_.
            if (!escaped)
                scratch_.clear();
            escaped = true;
            // Plain bytes before the backslash go in ahead of the escape's own text, so order is
            // kept.
            scratch_.append(text_.substr(run_start, offset_ - run_start));
            ++offset_;
            TAVRINEL_CHECK(read_escape());
            run_start = offset_;
            continue;
        }
        if (c >= 0x80) {
            // A valid multibyte character stays in the current run. run_start does not move, so
            // its bytes are copied along with the run.
            TAVRINEL_CHECK(check_multibyte());
            continue;
        }
        // Only a byte below 0x20 can reach here. It is consumed before the error is built.
        ++offset_;
        return error_here("control character (\\u0000-\\u001F) found while parsing a string");
    }
}

// Uses the same scan as read_string and checks escapes and UTF-8 the same way, but keeps no text.
Status TextReader::skip_string() {
    ++offset_;
    for (;;) {
        while (offset_ < text_.size() &&
               !kStringStops[static_cast<unsigned char>(text_[offset_])]) {
            ++offset_;
        }
        if (offset_ >= text_.size())
            return error_at(text_.size(), kEofString);
        unsigned char c = static_cast<unsigned char>(text_[offset_]);
        if (c == '"') {
            ++offset_;
            return ok_status();
        }
        if (c == '\\') {
            ++offset_;
            // read_escape appends to scratch_. Truncating back to mark leaves scratch_ with its
            // earlier content.
            std::size_t mark = scratch_.size();
            TAVRINEL_CHECK(read_escape());
            scratch_.resize(mark);
            continue;
        }
        if (c >= 0x80) {
            TAVRINEL_CHECK(check_multibyte());
            continue;
        }
        ++offset_;
        return error_here("control character (\\u0000-\\u001F) found while parsing a string");
    }
}

Result<Number> TextReader::read_number() {
    return scan_number(true);
}

// With convert false only the syntax is checked, and no value is produced.
Result<Number> TextReader::scan_number(bool convert) {
    // start is kept so the whole token, sign included, can be handed to from_chars.
    const std::size_t start = offset_;
    bool negative = false;
    if (peek() == '-') {
        negative = true;
        ++offset_;
    }
    if (offset_ >= text_.size())
        return error_at(text_.size(), kEofValue);
    int first = static_cast<unsigned char>(text_[offset_++]);
    std::uint64_t magnitude = 0;
    bool overflow = false;
    // A leading zero may not be followed by a digit: "01" is an invalid number, while "0", "0.5"
    // and "0e3" pass.
    if (first == '0') {
        if (is_digit(peek()))
            return error_at_next(kInvalidNumber);
    } else if (is_digit(first)) {
        magnitude = static_cast<std::uint64_t>(first - '0');
        while (is_digit(peek())) {
            auto digit = static_cast<std::uint64_t>(text_[offset_] - '0');
            // Flags that magnitude*10+digit would pass UINT64_MAX, e.g. at the last digit of
            // 18446744073709551616. The wrapped magnitude is never used, because overflow sends
            // the token to the floating path.
            if (magnitude > (UINT64_MAX - digit) / 10)
                overflow = true;
            magnitude = magnitude * 10 + digit;
            ++offset_;
        }
    } else {
        // Any other byte after the optional minus, as in "-a", is an invalid number.
        return error_here(kInvalidNumber);
    }
    bool floating = false;
    const auto take_digits = [&]() -> Status {
        // A point or an exponent needs at least one digit: "1." at the end of the text reports EOF
        // while parsing a value, and "1.x" reports an invalid number.
        if (!is_digit(peek())) {
            return error_at_next(peek() == kEndOfText ? kEofValue : kInvalidNumber);
        }
        while (is_digit(peek()))
            ++offset_;
        return ok_status();
    };
    if (peek() == '.') {
        floating = true;
        ++offset_;
        TAVRINEL_CHECK(take_digits());
    }
    if (peek() == 'e' || peek() == 'E') {
        floating = true;
        ++offset_;
        if (peek() == '+' || peek() == '-')
            ++offset_;
        TAVRINEL_CHECK(take_digits());
    }
    Number number;
    // Validate-only mode returns a default Number. skip_value ignores it.
    if (!convert)
        return number;
    // Plain integers that fit stay exact: non-negative ones as unsigned, up to UINT64_MAX.
    if (!floating && !overflow) {
        if (!negative) {
            number.kind = Number::Kind::unsigned_integer;
            number.unsigned_value = magnitude;
            return number;
        }
        // Negative ones go down to -2^63. For "-9223372036854775808" the magnitude is 2^63, and 0
        // - magnitude keeps that bit pattern, giving INT64_MIN. "-0" has magnitude 0 and takes the
        // floating path, so it becomes -0.0.
        if (magnitude != 0 && magnitude <= (std::uint64_t{1} << 63)) {
            number.kind = Number::Kind::signed_integer;
            number.signed_value = static_cast<std::int64_t>(0 - magnitude);
            return number;
        }
    }
    // Fractions, exponents and integers too large for 64 bits are all converted by from_chars from
    // the original token text.
    std::string_view token = text_.substr(start, offset_ - start);
    number.kind = Number::Kind::floating;
    auto [end, ec] =
        std::from_chars(token.data(), token.data() + token.size(), number.floating_value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports a range error both for values too large and for values too small.
        // leading_exponent tells them apart: "1e400" leads at 400 and fails, while "1e-400" leads
        // at -400 and becomes a zero that keeps the sign.
        std::optional<long long> exponent = leading_exponent(token);
        if (exponent && *exponent > 0)
            return error_here("number out of range");
        number.floating_value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != token.data() + token.size()) {
        return error_here(kInvalidNumber);
    }
    return number;
}

Status TextReader::read_literal(std::string_view word) {
    // The caller has matched the first letter, and the rest must follow exactly: "nul" at the end
    // reports EOF, and "nulx" reports expected ident.
    ++offset_;
    for (char expected : word.substr(1)) {
        if (offset_ >= text_.size())
            return error_at(text_.size(), kEofValue);
        if (text_[offset_++] != expected)
            return error_here("expected ident");
    }
    return ok_status();
}

Status TextReader::skip_value() {
    // One entry per open array (false) or object (true); the walk never recurses.
    std::vector<bool> open;
    for (;;) {
        // A value begins here.
        int c = peek_after_whitespace();
        switch (c) {
            case kEndOfText:
                return error_at_next(kEofValue);
            case '"':
                TAVRINEL_CHECK(skip_string());
                break;
            case 't':
                TAVRINEL_CHECK(read_literal("true"));
                break;
            case 'f':
                TAVRINEL_CHECK(read_literal("false"));
                break;
            case 'n':
                TAVRINEL_CHECK(read_literal("null"));
                break;
            case '[': {
                if (skipped_values_count_)
                    TAVRINEL_CHECK(enter_nested());
                ++offset_;
                int next = peek_after_whitespace();
                // An empty container closes at once and drops into the value-ended loop without
                // touching open.
                if (next == ']') {
                    ++offset_;
                    close_skipped();
                    break;
                }
                if (next == kEndOfText)
                    return error_at_next(kEofList);
                // A non-empty array is pushed, and control returns to the top to read its first
                // element.
                open.push_back(false);
                continue;
            }
            case '{': {
                if (skipped_values_count_)
                    TAVRINEL_CHECK(enter_nested());
                ++offset_;
                int next = peek_after_whitespace();
                if (next == '}') {
                    ++offset_;
                    close_skipped();
                    break;
                }
                if (next == kEndOfText)
                    return error_at_next(kEofObject);
                if (next != '"')
                    return error_at_next("key must be a string");
                // For an object the first key and its colon are consumed before pushing, so the
                // top of the loop reads that member's value.
                TAVRINEL_CHECK(skip_string());
                TAVRINEL_CHECK(expect_colon());
                open.push_back(true);
                continue;
            }
            default:
                if (c == '-' || is_digit(c)) {
                    // Numbers are only scanned, never converted, so an out-of-range number such as
                    // 1e400 passes here.
                    TAVRINEL_CHECK(scan_number(false));
                    break;
                }
                return error_at_next(kExpectedValue);
        }
        // A value ended: close what ends here, or move to the next element or member.
        for (;;) {
            // After a close, continue checks the enclosing container, so "]]}" closes three levels
            // in one pass. A break returns to the top for the next value.
            if (open.empty())
                return ok_status();
            int next = peek_after_whitespace();
            if (!open.back()) {
                if (next == ']') {
                    ++offset_;
                    open.pop_back();
                    close_skipped();
                    continue;
                }
                if (next == ',') {
                    ++offset_;
                    // A comma must be followed by another element, not by the closing bracket.
                    if (peek_after_whitespace() == ']')
                        return error_at_next("trailing comma");
                    break;
                }
                if (next == kEndOfText)
                    return error_at_next(kEofList);
                return error_at_next("expected `,` or `]`");
            }
            if (next == '}') {
                ++offset_;
                open.pop_back();
                close_skipped();
                continue;
            }
            if (next == ',') {
                ++offset_;
                // After a comma in an object, the next key and its colon are consumed here, so the
                // break resumes at the member's value.
                int key = peek_after_whitespace();
                if (key == '}')
                    return error_at_next("trailing comma");
                if (key == kEndOfText)
                    return error_at_next(kEofObject);
                if (key != '"')
                    return error_at_next("key must be a string");
                TAVRINEL_CHECK(skip_string());
                TAVRINEL_CHECK(expect_colon());
                break;
            }
            if (next == kEndOfText)
                return error_at_next(kEofObject);
            return error_at_next("expected `,` or `}`");
        }
    }
}

Result<Value> TextReader::read_value() {
    int c = peek_after_whitespace();
    switch (c) {
        case kEndOfText:
            return error_at_next(kEofValue);
        case 'n':
            TAVRINEL_CHECK(read_literal("null"));
            return Value::null();
        case 't':
            TAVRINEL_CHECK(read_literal("true"));
            return Value::boolean(true);
        case 'f':
            TAVRINEL_CHECK(read_literal("false"));
            return Value::boolean(false);
        case '"': {
            // read_string may return a view into text_ or into scratch_. Either way it is copied
            // into the Value at once.
            TAVRINEL_TRY(std::string_view text, read_string());
            return Value::string(std::string(text));
        }
        case '[': {
            // The depth is checked before the bracket is consumed, so a depth error points at the
            // bracket.
            TAVRINEL_CHECK(enter_nested());
            ++offset_;
            Value::Array items;
            for (bool first = true;; first = false) {
                // next_element returns false on ']' without consuming it. finish_sequence consumes
                // the bracket below.
                TAVRINEL_TRY(bool more, next_element(first));
                if (!more)
                    break;
                TAVRINEL_TRY(Value item, read_value());
                items.push_back(std::move(item));
            }
            TAVRINEL_CHECK(finish_sequence());
            leave_nested();
            return Value::array(std::move(items));
        }
        case '{': {
            TAVRINEL_CHECK(enter_nested());
            ++offset_;
            Value::Object members;
            for (bool first = true;; first = false) {
                // The name may view scratch_ when the key held an escape.
                TAVRINEL_TRY(std::optional<std::string_view> name, next_member_name(first));
                if (!name)
                    break;
                // The key is copied before its value is read, because strings inside the value may
                // clear scratch_, which the name can point into.
                std::string key(*name);
                TAVRINEL_CHECK(expect_colon());
                TAVRINEL_TRY(Value item, read_value());
                // Members keep input order, and duplicate keys are not checked here.
                members.push_back(Member{std::move(key), std::move(item)});
            }
            TAVRINEL_CHECK(finish_object());
            leave_nested();
            return Value::object(std::move(members));
        }
        default:
            break;
    }
    if (c == '-' || is_digit(c)) {
        TAVRINEL_TRY(Number number, read_number());
        switch (number.kind) {
            case Number::Kind::unsigned_integer:
                return Value::unsigned_integer(number.unsigned_value);
            case Number::Kind::signed_integer:
                return Value::signed_integer(number.signed_value);
            case Number::Kind::floating:
                return Value::floating(number.floating_value);
        }
    }
    // Any other first byte cannot begin a value.
    return error_at_next(kExpectedValue);
}

Result<std::optional<std::string_view>> TextReader::next_member_name(bool first) {
    // Returns none without consuming the '}'. finish_object consumes it.
    int c = peek_after_whitespace();
    if (c == '}')
        return std::optional<std::string_view>();
    // Every member but the first needs a comma before it, and a '}' right after that comma is a
    // trailing comma.
    if (!first) {
        if (c == kEndOfText)
            return error_at_next(kEofObject);
        if (c != ',')
            return error_at_next("expected `,` or `}`");
        ++offset_;
        c = peek_after_whitespace();
        if (c == '}')
            return error_at_next("trailing comma");
    }
    if (c == kEndOfText)
        return error_at_next(kEofObject);
    if (c != '"')
        return error_at_next("key must be a string");
    TAVRINEL_TRY(std::string_view name, read_string());
    return std::optional<std::string_view>(name);
}

Status TextReader::expect_colon() {
    int c = peek_after_whitespace();
    if (c == ':') {
        ++offset_;
        return ok_status();
    }
    if (c == kEndOfText)
        return error_at_next(kEofObject);
    return error_at_next("expected `:`");
}

Status TextReader::finish_object() {
    int c = peek_after_whitespace();
    // Consumes the closing brace. A comma here is reported as a trailing comma, and anything else
    // as trailing characters.
    if (c == '}') {
        ++offset_;
        return ok_status();
    }
    if (c == ',')
        return error_at_next("trailing comma");
    if (c == kEndOfText)
        return error_at_next(kEofObject);
    return error_at_next("trailing characters");
}

Result<bool> TextReader::next_element(bool first) {
    // On the first call, ']' ends an empty array. After that a comma must separate elements and
    // may not be followed by ']'.
    int c = peek_after_whitespace();
    if (c == ']')
        return false;
    if (c == kEndOfText)
        return error_at_next(kEofList);
    if (first)
        return true;
    if (c != ',')
        return error_at_next("expected `,` or `]`");
    ++offset_;
    if (peek_after_whitespace() == ']')
        return error_at_next("trailing comma");
    return true;
}

Status TextReader::finish_sequence() {
    int c = peek_after_whitespace();
    if (c == ']') {
        ++offset_;
        return ok_status();
    }
    // A comma followed by ']' is reported as a trailing comma, and a comma followed by anything
    // else as trailing characters.
    if (c == ',') {
        ++offset_;
        if (peek_after_whitespace() == ']')
            return error_at_next("trailing comma");
        return error_at_next("trailing characters");
    }
    if (c == kEndOfText)
        return error_at_next(kEofList);
    return error_at_next("trailing characters");
}

Status TextReader::finish_document() {
    // Only whitespace may follow the top-level value: "1 2" fails at the 2.
    if (peek_after_whitespace() != kEndOfText)
        return error_at_next("trailing characters");
    return ok_status();
}

Error TextReader::reject_next_value(std::string_view expected) {
    // Reads the next scalar to quote it in an invalid-type message. With expected "a string" and
    // input 12, the message is "invalid type: integer `12`, expected a string". Containers are
    // named by their opening byte and not consumed. A syntax error found while reading the scalar
    // is returned instead.
    int c = peek_after_whitespace();
    std::string description;
    switch (c) {
        case kEndOfText:
            return error_at_next(kEofValue);
        case 'n': {
            Status status = read_literal("null");
            if (!status)
                return std::move(status).take_error();
            description = "null";
            break;
        }
        case 't':
        case 'f': {
            Status status = read_literal(c == 't' ? "true" : "false");
            if (!status)
                return std::move(status).take_error();
            description = describe_boolean(c == 't');
            break;
        }
        case '"': {
            Result<std::string_view> text = read_string();
            if (!text)
                return std::move(text).take_error();
            description = describe_string(*text);
            break;
        }
        case '[':
            description = "sequence";
            break;
        case '{':
            description = "map";
            break;
        default: {
            if (c != '-' && !is_digit(c))
                return error_at_next(kExpectedValue);
            Result<Number> number = read_number();
            if (!number)
                return std::move(number).take_error();
            description = describe(*number);
            break;
        }
    }
    return error_here(invalid_type(description, expected));
}

}  // namespace tavrinel::json
