// TextReader: a forward-only cursor over one JSON text with the strict syntax rules, the
// nesting budget of 128 and error texts that end in " at line L column C".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/value.h"
#include "common/result.h"

namespace tavrinel::json {

// A JSON number as read: integers 0..2^64-1 are unsigned, -1..-2^63 signed, everything else
// (fractions, exponents, -0, integers outside both ranges) a double.
struct Number {
    enum class Kind { unsigned_integer, signed_integer, floating };
    Kind kind = Kind::unsigned_integer;
    std::uint64_t unsigned_value = 0;
    std::int64_t signed_value = 0;
    double floating_value = 0.0;
};

std::string describe(const Number& number);

inline constexpr int kEndOfText = -1;
inline constexpr int kNestingBudget = 128;

// How deep arrays and objects may nest: a budget of B allows B - 1 levels. Values that are
// skipped spend budget only when `skipped_values_count` is set.
struct Nesting {
    int budget = kNestingBudget;
    bool skipped_values_count = false;
};

// Positions: the reader has "taken" offset() bytes. An error placed at stop S names the line of
// byte S-1 and the count of bytes of that line up to and including it (column 0 when S is 0
// or byte S-1 is a line feed).
//
// Contract: the reader holds a view of the text; the text must outlive it. Views returned by
// read_string() and next_member_name() stay valid only until the reader's next read or skip.
class TextReader {
  public:
    explicit TextReader(std::string_view text, Nesting nesting = {})
        : text_(text),
          remaining_depth_(nesting.budget),
          skipped_values_count_(nesting.skipped_values_count) {}

    std::size_t offset() const { return offset_; }
    std::string_view text() const { return text_; }

    // Errors. error_here: at the last byte taken. error_at_next: at the next byte (the end of
    // the text when nothing is left). error_at: at an explicit stop.
    Error error_here(std::string_view message) const { return error_at(offset_, message); }
    Error error_at_next(std::string_view message) const;
    Error error_at(std::size_t stop, std::string_view message) const;
    std::string position_suffix(std::size_t stop) const;

    // Takes whitespace (blank, tab, line feed, carriage return) and returns the next byte
    // without taking it, or kEndOfText.
    int peek_after_whitespace();
    int peek() const {
        return offset_ < text_.size() ? static_cast<unsigned char>(text_[offset_]) : kEndOfText;
    }
    // Precondition: peek() != kEndOfText.
    void advance() { ++offset_; }

    // Scalars. Each expects the value to begin at the next byte (after whitespace was taken).
    Result<std::string_view> read_string();  // next byte '"'
    Result<Number> read_number();            // next byte '-' or a digit
    // Takes the literal `word` ("true", "false", "null") whose first byte is next.
    Status read_literal(std::string_view word);

    // Reads one value of any kind in full and drops it, without recursion; it spends nesting
    // budget only when the reader's Nesting says that skipped values count.
    Status skip_value();
    // Reads one value into a tree; every array and object spends nesting budget.
    Result<Value> read_value();

    // Nesting budget: call before taking an opening bracket or brace that is read as a value,
    // and leave_nested() after its closing one.
    Status enter_nested();
    void leave_nested() { ++remaining_depth_; }

    // Object walking, after '{' was taken. Gives the next member name (its closing quote taken),
    // or none when '}' is next (not taken). `first` is true for the first call of an object.
    Result<std::optional<std::string_view>> next_member_name(bool first);
    Status expect_colon();
    // Takes the '}' after the last member.
    Status finish_object();

    // Array walking, after '[' was taken: true when an element follows (a separating comma is
    // taken), false when ']' is next (not taken).
    Result<bool> next_element(bool first);
    // Takes ']' where a list form ends: a further element is "trailing characters", a comma
    // before the bracket "trailing comma".
    Status finish_sequence();

    // After the value: only whitespace may follow.
    Status finish_document();

    // The error for a value of the wrong kind at the next byte: scalars are read in full and
    // described (error at their last byte); an array or object is not taken ("sequence" or
    // "map", error at the byte before it); malformed text gives its syntax error.
    Error reject_next_value(std::string_view expected);

  private:
    Result<Number> scan_number(bool convert);
    Status skip_string();
    Status read_hex_escape(std::uint32_t& out);
    Status read_escape();
    Status check_multibyte();
    // A skipped array or object closed: gives back its budget where skipped values count.
    void close_skipped() {
        if (skipped_values_count_)
            leave_nested();
    }

    std::string_view text_;
    std::size_t offset_ = 0;
    int remaining_depth_;
    bool skipped_values_count_;
    std::string scratch_;
};

}  // namespace tavrinel::json
