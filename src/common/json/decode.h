// Declarative decoders: typed values read straight from JSON text (errors with positions) or
// from a parsed tree (errors without positions), with the reader's message texts.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json/describe.h"
#include "common/json/text_reader.h"
#include "common/json/value.h"
#include "common/result.h"

namespace tavrinel::json {

// How a tree is decoded where the two sources of trees differ: a held member (read before the
// member that says how to read it) lets an empty object stand for the unit value of a
// one-member enum form; command arguments do not.
enum class TreeFlavor { held, argument };

// A decoder D for a type T offers:
//   using value_type = T;
//   Status read(TextReader& in, T& out) const;                    // value next in the text
//   Status read(const Value& value, TreeFlavor flavor, T& out) const;  // message without position
template <class D>
concept Decoder = requires(const D& decoder, TextReader& in, const Value& value,
                           typename D::value_type& out) {
    { decoder.read(in, out) } -> std::same_as<Status>;
    { decoder.read(value, TreeFlavor::held, out) } -> std::same_as<Status>;
};

namespace detail {

// A JSON number begins with '-' or a digit, so '+', '.' and other characters are refused as "not a
// number" before parsing.
inline bool starts_number(int c) {
    return c == '-' || (c >= '0' && c <= '9');
}

// Converts a tree number back into a Number so tree and text decoding share integer_from. Other
// kinds give nullopt, and the caller reports a type error.
inline std::optional<Number> number_of(const Value& value) {
    Number number;
    switch (value.kind()) {
        case Value::Kind::unsigned_integer:
            number.kind = Number::Kind::unsigned_integer;
            number.unsigned_value = value.as_unsigned();
            return number;
        case Value::Kind::signed_integer:
            number.kind = Number::Kind::signed_integer;
            number.signed_value = value.as_signed();
            return number;
        case Value::Kind::floating:
            number.kind = Number::Kind::floating;
            number.floating_value = value.as_floating();
            return number;
        default:
            return std::nullopt;
    }
}

// An integer of type T from a number, or the message for an out-of-range or floating value.
template <class T>
Result<T> integer_from(const Number& number, std::string_view expected) {
    switch (number.kind) {
        case Number::Kind::unsigned_integer:
            // Above T's maximum is a wrong value, not a wrong type: 4294967296 for u32 fails here.
            if (number.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return fail(invalid_value(describe(number), expected));
            }
            return static_cast<T>(number.unsigned_value);
        case Number::Kind::signed_integer:
            // A signed_integer number is always refused for an unsigned T.
            if constexpr (std::is_unsigned_v<T>) {
                return fail(invalid_value(describe(number), expected));
            } else {
                // Only the minimum is checked on this path; for i64, the one signed factory, it
                // never fails.
                if (number.signed_value <
                    static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
                    return fail(invalid_value(describe(number), expected));
                }
                return static_cast<T>(number.signed_value);
            }
        // A floating number falls through to a type error, whatever its value.
        case Number::Kind::floating:
            break;
    }
    return fail(invalid_type(describe(number), expected));
}

}  // namespace detail

struct BooleanDecoder {
    using value_type = bool;
    Status read(TextReader& in, bool& out) const {
        // Only the first letter is peeked; read_literal then checks the whole word, so "tru" fails
        // there.
        int c = in.peek_after_whitespace();
        if (c != 't' && c != 'f')
            return in.reject_next_value("a boolean");
        TAVRINEL_CHECK(in.read_literal(c == 't' ? "true" : "false"));
        out = c == 't';
        return ok_status();
    }
    Status read(const Value& value, TreeFlavor, bool& out) const {
        if (value.kind() != Value::Kind::boolean)
            return fail(invalid_type(describe(value), "a boolean"));
        out = value.as_boolean();
        return ok_status();
    }
};

struct StringDecoder {
    using value_type = std::string;
    Status read(TextReader& in, std::string& out) const {
        if (in.peek_after_whitespace() != '"')
            return in.reject_next_value("a string");
        TAVRINEL_TRY(std::string_view text, in.read_string());
        out.assign(text);
        return ok_status();
    }
    Status read(const Value& value, TreeFlavor, std::string& out) const {
        if (value.kind() != Value::Kind::string)
            return fail(invalid_type(describe(value), "a string"));
        out = value.as_string();
        return ok_status();
    }
};

// Integers of type T; `expected` names the type in messages ("u32", "usize", "i64").
template <class T>
struct IntegerDecoder {
    using value_type = T;
    std::string_view expected;

    Status read(TextReader& in, T& out) const {
        if (!detail::starts_number(in.peek_after_whitespace()))
            return in.reject_next_value(expected);
        // The range is checked after reading, so error_here reports at the reader's position just
        // past the number.
        TAVRINEL_TRY(Number number, in.read_number());
        Result<T> value = detail::integer_from<T>(number, expected);
        if (!value)
            return in.error_here(value.error());
        out = *value;
        return ok_status();
    }
    Status read(const Value& value, TreeFlavor, T& out) const {
        std::optional<Number> number = detail::number_of(value);
        if (!number)
            return fail(invalid_type(describe(value), expected));
        TAVRINEL_TRY(out, detail::integer_from<T>(*number, expected));
        return ok_status();
    }
};

// null (none) or a value of the inner decoder.
template <Decoder D>
struct OptionalDecoder {
    using value_type = std::optional<typename D::value_type>;
    D inner;

    Status read(TextReader& in, value_type& out) const {
        // A leading 'n' commits to null; anything else goes to the inner decoder.
        if (in.peek_after_whitespace() == 'n') {
            TAVRINEL_CHECK(in.read_literal("null"));
            out.reset();
            return ok_status();
        }
        // Read into a local first, so out is left untouched when the inner read fails.
        typename D::value_type value{};
        TAVRINEL_CHECK(inner.read(in, value));
        out = std::move(value);
        return ok_status();
    }
    Status read(const Value& value, TreeFlavor flavor, value_type& out) const {
        if (value.is_null()) {
            out.reset();
            return ok_status();
        }
        typename D::value_type inner_value{};
        TAVRINEL_CHECK(inner.read(value, flavor, inner_value));
        out = std::move(inner_value);
        return ok_status();
    }
};

// A JSON array of values of the inner decoder.
template <Decoder D>
struct SequenceDecoder {
    using value_type = std::vector<typename D::value_type>;
    D inner;

    Status read(TextReader& in, value_type& out) const {
        if (in.peek_after_whitespace() != '[')
            return in.reject_next_value("a sequence");
        // Spends one nesting level before consuming '['; leave_nested returns it only on success.
        TAVRINEL_CHECK(in.enter_nested());
        in.advance();
        // Cleared so the result holds only this array's items.
        out.clear();
        for (bool first = true;; first = false) {
            // next_element is told whether this is the first element so it can handle the
            // separating commas.
            TAVRINEL_TRY(bool more, in.next_element(first));
            if (!more)
                break;
            typename D::value_type item{};
            TAVRINEL_CHECK(inner.read(in, item));
            out.push_back(std::move(item));
        }
        TAVRINEL_CHECK(in.finish_sequence());
        in.leave_nested();
        return ok_status();
    }
    Status read(const Value& value, TreeFlavor flavor, value_type& out) const {
        if (value.kind() != Value::Kind::array)
            return fail(invalid_type(describe(value), "a sequence"));
        out.clear();
        for (const Value& element : value.as_array()) {
            typename D::value_type item{};
            TAVRINEL_CHECK(inner.read(element, flavor, item));
            out.push_back(std::move(item));
        }
        return ok_status();
    }
};

// A member kept as a tree for later decoding (every nested value spends nesting budget).
struct HeldDecoder {
    using value_type = Value;
    Status read(TextReader& in, Value& out) const {
        // read_value parses the whole subtree, so deep held values spend nesting budget like any
        // other.
        TAVRINEL_TRY(out, in.read_value());
        return ok_status();
    }
    Status read(const Value& value, TreeFlavor, Value& out) const {
        out = value;
        return ok_status();
    }
};

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

// An enumeration of unit variants, named by a string ("directTyping") or by an object with
// exactly one member so named whose value is null ({"directTyping":null}).
template <class E, std::size_t N>
class UnitEnumDecoder {
  public:
    using value_type = E;
    // The names are copied apart so unknown_variant can list them all in its message.
    explicit UnitEnumDecoder(std::array<EnumName<E>, N> variants) : variants_(variants) {
        for (std::size_t i = 0; i < N; ++i)
            names_[i] = variants_[i].name;
    }

    const std::array<std::string_view, N>& names() const { return names_; }
    // The variant named `name`, or nullptr.
    const E* find(std::string_view name) const {
        for (const EnumName<E>& variant : variants_) {
            if (variant.name == name)
                return &variant.value;
        }
        return nullptr;
    }

    Status read(TextReader& in, E& out) const {
        int c = in.peek_after_whitespace();
        if (c == '"')
            return read_name(in, out);
        // End of text and other characters get different messages.
        if (c == kEndOfText)
            return in.error_at_next("EOF while parsing a value");
        if (c != '{')
            return in.error_at_next("expected value");
        TAVRINEL_CHECK(in.enter_nested());
        in.advance();
        // The object must open with a key, so the empty object {} is refused here.
        if (in.peek_after_whitespace() != '"')
            return in.reject_next_value("variant identifier");
        TAVRINEL_CHECK(read_name(in, out));
        TAVRINEL_CHECK(in.expect_colon());
        // The single member's value must be the literal null.
        if (in.peek_after_whitespace() != 'n')
            return in.reject_next_value("unit");
        TAVRINEL_CHECK(in.read_literal("null"));
        // Only '}' may follow, so a second member is refused with "expected value".
        int end = in.peek_after_whitespace();
        if (end == kEndOfText)
            return in.error_here("EOF while parsing an object");
        if (end != '}')
            return in.error_here("expected value");
        in.advance();
        in.leave_nested();
        return ok_status();
    }

    Status read(const Value& value, TreeFlavor flavor, E& out) const {
        if (value.kind() == Value::Kind::string) {
            const E* found = find(value.as_string());
            if (found == nullptr)
                return fail(unknown_variant(value.as_string(), names_));
            out = *found;
            return ok_status();
        }
        if (value.kind() != Value::Kind::object) {
            return fail(invalid_type(describe(value), "string or map"));
        }
        const Value::Object& members = value.as_object();
        // Zero or several members are both refused with the same message.
        if (members.size() != 1)
            return fail(invalid_value("map", "map with a single key"));
        const E* found = find(members[0].name);
        if (found == nullptr)
            return fail(unknown_variant(members[0].name, names_));
        const Value& unit = members[0].value;
        // For held trees, {"name":{}} counts as the unit too; arguments accept only null.
        bool empty_object = unit.kind() == Value::Kind::object && unit.as_object().empty();
        if (!unit.is_null() && !(flavor == TreeFlavor::held && empty_object)) {
            return fail(invalid_type(describe(unit), "unit"));
        }
        out = *found;
        return ok_status();
    }

  private:
    Status read_name(TextReader& in, E& out) const {
        TAVRINEL_TRY(std::string_view name, in.read_string());
        const E* found = find(name);
        if (found == nullptr)
            return in.error_here(unknown_variant(name, names_));
        out = *found;
        return ok_status();
    }

    std::array<EnumName<E>, N> variants_;
    std::array<std::string_view, N> names_{};
};

// Whether a record member may be left out: required members must be given; optional ones may
// be missing from the object form (the array form must still hold them, null allowed);
// defaulted ones may also be missing from the end of the array form.
enum class Presence { required, optional, defaulted };

// The requires clause makes the member's type equal the decoder's value type, so the decoder
// writes straight into out.*member.
template <class R, class M, Decoder D>
requires std::is_same_v<M, typename D::value_type>
struct Field {
    std::string_view name;
    M R::*member;
    D decoder;
    Presence presence;
};

// A record read from an object (members by name, any order, unknown ones skipped, none twice)
// or from an array (members by position). `expected` is its name in messages, for example
// "struct DesktopSettings"; members that are not read keep their value in `defaults`.
template <class R, class... Fields>
class RecordDecoder {
  public:
    using value_type = R;
    static constexpr std::size_t kCount = sizeof...(Fields);

    // The message texts are built once: expected "struct P" with 3 fields gives "struct P with 3
    // elements" and "3 elements in sequence". The fold fills names_ and presence_ in field order,
    // so index i matches tuple element i.
    RecordDecoder(std::string expected, R defaults, Fields... fields)
        : expected_(std::move(expected)),
          expected_array_(expected_ + " with " + std::to_string(kCount) + " elements"),
          expected_in_sequence_(std::to_string(kCount) + " elements in sequence"),
          defaults_(std::move(defaults)),
          fields_(std::move(fields)...) {
        std::size_t i = 0;
        std::apply(
            [&](const auto&... field) {
                ((names_[i] = field.name, presence_[i++] = field.presence), ...);
            },
            fields_);
    }

    const std::string& expected() const { return expected_; }

    Status read(TextReader& in, R& out) const {
        int c = in.peek_after_whitespace();
        if (c == '{')
            return read_object_form(in, out);
        if (c == '[')
            return read_array_form(in, out);
        if (c == kEndOfText)
            return in.error_at_next("EOF while parsing a value");
        return in.reject_next_value(expected_);
    }

    // Precondition: '{' is the next byte after whitespace.
    Status read_object_form(TextReader& in, R& out) const {
        // Peeked again to skip whitespace before '{' is consumed.
        in.peek_after_whitespace();
        TAVRINEL_CHECK(in.enter_nested());
        in.advance();
        // Members not present keep their values from defaults_.
        out = defaults_;
        std::bitset<kCount> seen;
        for (bool first = true;; first = false) {
            TAVRINEL_TRY(std::optional<std::string_view> name, in.next_member_name(first));
            if (!name)
                break;
            std::size_t index = index_of(*name);
            if (index == kCount) {
                // An unknown name still needs its colon, and its value is skipped whole.
                TAVRINEL_CHECK(in.expect_colon());
                TAVRINEL_CHECK(in.skip_value());
                continue;
            }
            // The second occurrence of a name fails at the reader's position after that name.
            if (seen[index])
                return in.error_here(duplicate_field(names_[index]));
            seen.set(index);
            TAVRINEL_CHECK(in.expect_colon());
            TAVRINEL_CHECK(read_member<0>(index, in, out));
        }
        TAVRINEL_CHECK(in.finish_object());
        in.leave_nested();
        // Required members are checked only after the object closes, so syntax errors come first.
        for (std::size_t i = 0; i < kCount; ++i) {
            if (!seen[i] && presence_[i] == Presence::required) {
                return in.error_here(missing_field(names_[i]));
            }
        }
        return ok_status();
    }

    // Precondition: '[' is the next byte after whitespace.
    Status read_array_form(TextReader& in, R& out) const {
        in.peek_after_whitespace();
        TAVRINEL_CHECK(in.enter_nested());
        in.advance();
        out = defaults_;
        std::size_t count = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            // Each position reads at most one element; count == 0 marks the first element for
            // comma handling.
            TAVRINEL_TRY(bool more, in.next_element(count == 0));
            if (!more) {
                // A defaulted member past the end of the array keeps its default.
                if (presence_[i] == Presence::defaulted)
                    continue;
                TAVRINEL_CHECK(in.finish_sequence());
                // finish_sequence is called first. For example, 2 elements for a record whose
                // third member is required give invalid_length(2, "… with 3 elements").
                return in.error_here(invalid_length(count, expected_array_));
            }
            TAVRINEL_CHECK(read_member<0>(i, in, out));
            ++count;
        }
        TAVRINEL_CHECK(in.finish_sequence());
        in.leave_nested();
        return ok_status();
    }

    Status read(const Value& value, TreeFlavor flavor, R& out) const {
        if (value.kind() == Value::Kind::object)
            return read_object_form(value, flavor, out);
        if (value.kind() != Value::Kind::array)
            return fail(invalid_type(describe(value), expected_));
        // Unlike the text form, the tree form sees every element at once.
        const Value::Array& items = value.as_array();
        out = defaults_;
        for (std::size_t i = 0; i < kCount; ++i) {
            if (i >= items.size()) {
                if (presence_[i] == Presence::defaulted)
                    continue;
                return fail(invalid_length(items.size(), expected_array_));
            }
            TAVRINEL_CHECK(read_member<0>(i, items[i], flavor, out));
        }
        // Extra elements fail with the "N elements in sequence" text.
        if (items.size() > kCount)
            return fail(invalid_length(items.size(), expected_in_sequence_));
        return ok_status();
    }

    // Precondition: value is an object.
    Status read_object_form(const Value& value, TreeFlavor flavor, R& out) const {
        out = defaults_;
        std::bitset<kCount> seen;
        for (const Member& member : value.as_object()) {
            std::size_t index = index_of(member.name);
            // Unknown names are ignored, as in the text form.
            if (index == kCount)
                continue;
            if (seen[index])
                return fail(duplicate_field(names_[index]));
            seen.set(index);
            TAVRINEL_CHECK(read_member<0>(index, member.value, flavor, out));
        }
        for (std::size_t i = 0; i < kCount; ++i) {
            if (!seen[i] && presence_[i] == Presence::required)
                return fail(missing_field(names_[i]));
        }
        return ok_status();
    }

  private:
    // Linear search; kCount serves as the not-found index.
    std::size_t index_of(std::string_view name) const {
        for (std::size_t i = 0; i < kCount; ++i) {
            if (names_[i] == name)
                return i;
        }
        return kCount;
    }

    // Recursion at compile time turns the runtime index into tuple element I. An index of kCount
    // or more reads nothing and succeeds.
    template <std::size_t I, class Source>
    Status read_member(std::size_t index, Source& source, R& out) const {
        if constexpr (I < kCount) {
            if (index == I) {
                const auto& field = std::get<I>(fields_);
                return field.decoder.read(source, out.*(field.member));
            }
            return read_member<I + 1>(index, source, out);
        } else {
            return ok_status();
        }
    }

    template <std::size_t I>
    Status read_member(std::size_t index, const Value& value, TreeFlavor flavor, R& out) const {
        if constexpr (I < kCount) {
            if (index == I) {
                const auto& field = std::get<I>(fields_);
                return field.decoder.read(value, flavor, out.*(field.member));
            }
            return read_member<I + 1>(index, value, flavor, out);
        } else {
            return ok_status();
        }
    }

    std::string expected_;
    std::string expected_array_;
    std::string expected_in_sequence_;
    // Copied into out at the start of every read.
    R defaults_;
    std::tuple<Fields...> fields_;
    std::array<std::string_view, kCount> names_{};
    std::array<Presence, kCount> presence_{};
};

// Factories.
inline BooleanDecoder boolean() {
    return {};
}
inline StringDecoder string() {
    return {};
}
inline IntegerDecoder<std::uint32_t> u32() {
    // The text passed becomes the type name in messages.
    return {"u32"};
}
inline IntegerDecoder<std::uint64_t> u64() {
    return {"u64"};
}
// Read as 64-bit, but named "usize" in messages.
inline IntegerDecoder<std::uint64_t> usize() {
    return {"usize"};
}
inline IntegerDecoder<std::int64_t> i64() {
    return {"i64"};
}
inline HeldDecoder held() {
    return {};
}
template <Decoder D>
OptionalDecoder<D> optional(D inner) {
    return {std::move(inner)};
}
template <Decoder D>
SequenceDecoder<D> sequence(D inner) {
    return {std::move(inner)};
}
template <class E, std::size_t N>
UnitEnumDecoder<E, N> unit_enum(const EnumName<E> (&variants)[N]) {
    std::array<EnumName<E>, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = variants[i];
    return UnitEnumDecoder<E, N>(table);
}
// Members are required unless a presence is given.
template <class R, class M, Decoder D>
Field<R, M, D> field(std::string_view name, M R::*member, D decoder,
                     Presence presence = Presence::required) {
    return {name, member, std::move(decoder), presence};
}
template <class R, class... Fields>
RecordDecoder<R, Fields...> record(std::string expected, R defaults, Fields... fields) {
    return RecordDecoder<R, Fields...>(std::move(expected), std::move(defaults),
                                       std::move(fields)...);
}

// One whole document: optional whitespace, the value, optional whitespace, nothing else.
template <Decoder D>
Result<typename D::value_type> decode_text(std::string_view text, const D& decoder) {
    TextReader in(text);
    typename D::value_type out{};
    TAVRINEL_CHECK(decoder.read(in, out));
    // Only whitespace may follow the value.
    TAVRINEL_CHECK(in.finish_document());
    return out;
}

// One tree value, for example a command argument; messages carry no position.
template <Decoder D>
Result<typename D::value_type> decode_value(const Value& value, const D& decoder,
                                            TreeFlavor flavor = TreeFlavor::argument) {
    typename D::value_type out{};
    TAVRINEL_CHECK(decoder.read(value, flavor, out));
    return out;
}

// One whole document as a tree.
Result<Value> parse_value(std::string_view text);

}  // namespace tavrinel::json
