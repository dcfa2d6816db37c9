// JSON text output: strings escaped as the archive and phone messages require, and a writer
// for compact text (no whitespace) or pretty text (two-space indentation, no final line break).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinel::json {

// Appends `text` as a JSON string: \" \\ \b \f \n \r \t, other bytes below 0x20 as \u00xx
// (lowercase hex), everything else (the solidus and U+007F included) as UTF-8 unchanged.
// A byte sequence that is not UTF-8 is written as U+FFFD, so the output is always valid.
void write_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);
// The number of bytes write_json_string appends for `text`, quotation marks included.
std::size_t json_string_length(std::string_view text);

// Builds one JSON text. Pretty style puts each member or element on its own line, indented
// two spaces per level, with ": " after keys; empty objects and arrays stay "{}" and "[]".
// Contract: calls must form one well-nested value (key() before each member value).
class JsonWriter {
  public:
    enum class Style { compact, pretty };
    explicit JsonWriter(Style style = Style::compact) : style_(style) {}

    // Room for `bytes` of text, so that a text of a known size is built without regrowing.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    JsonWriter& integer(std::int64_t value);
    JsonWriter& unsigned_integer(std::uint64_t value);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

  private:
    void before_value();
    void close(char bracket);
    void newline_and_indent();

    Style style_;
    std::string out_;
    // One entry per open array or object: whether it has a member or element yet.
    std::vector<bool> has_items_;
    bool after_key_ = false;
};

}  // namespace tavrinel::json
