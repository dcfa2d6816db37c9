// JSON text output with fixed escaping and two layouts (compact and two-space pretty).
// Output is built in one string; nothing is flushed or written to files here.
#include "common/json/writer.h"

#include "common/utf8.h"

namespace tavrinel::json {

namespace {

// Walks `text` as a JSON string, quotation marks included: `emit` gets every piece of the
// output in order, runs of bytes that stand for themselves and escapes.
template <class Emit>
void walk_json_string(std::string_view text, Emit&& emit) {
    static constexpr char kHex[] = "0123456789abcdef";
    emit(std::string_view("\""));
    std::size_t run = 0;  // start of the bytes not yet given
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Printable ASCII other than the quotation mark and the backslash, 0x7F included, stands
        // for itself and stays in the pending run.
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        // A byte of 0x80 or more stays in the run only when the decoder reports a valid character
        // there, and the scan then skips that character's full length.
        if (c >= 0x80) {
            const Utf8Char decoded = decode_utf8_char(text, i);
            if (decoded.valid) {
                i += decoded.length;
                continue;
            }
        }
        // Everything before the byte that needs escaping goes out first, so pieces reach emit in
        // text order.
        emit(text.substr(run, i - run));
        switch (c) {
            case '"':
                emit(std::string_view("\\\""));
                break;
            case '\\':
                emit(std::string_view("\\\\"));
                break;
            case '\b':
                emit(std::string_view("\\b"));
                break;
            case '\f':
                emit(std::string_view("\\f"));
                break;
            case '\n':
                emit(std::string_view("\\n"));
                break;
            case '\r':
                emit(std::string_view("\\r"));
                break;
            case '\t':
                emit(std::string_view("\\t"));
                break;
            default:
                if (c < 0x20) {
                    const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                    emit(std::string_view(escape, sizeof escape));
                } else {
                    // Reached for a byte of 0x80 or more that did not decode; only that one byte
                    // is replaced, and scanning resumes at the next byte.
                    emit(std::string_view(
                        "\xEF\xBF\xBD"));  // U+FFFD for a byte that starts no character
                }
                break;
        }
        ++i;
        run = i;
    }
    emit(text.substr(run));
    emit(std::string_view("\""));
}

}  // namespace

void write_json_string(std::string& out, std::string_view text) {
    walk_json_string(text, [&out](std::string_view piece) { out.append(piece); });
}

// Shares the walk with write_json_string, so the count equals the bytes appended; for a"b it is 6:
// two quotes, a, b and the two-byte escape.
std::size_t json_string_length(std::string_view text) {
    std::size_t length = 0;
    walk_json_string(text, [&length](std::string_view piece) { length += piece.size(); });
    return length;
}

std::string json_string(std::string_view text) {
    std::string out;
    write_json_string(out, text);
    return out;
}

void JsonWriter::newline_and_indent() {
    out_ += '\n';
    // Two spaces for each array or object still open at the moment of the call.
    out_.append(has_items_.size() * 2, ' ');
}

// A value right after key() shares the key's line and takes no comma, and a top-level value has no
// container, so nothing is added. Otherwise every item but the first gets a comma; in pretty
// style, the second member of a top-level object is preceded by a comma, a line feed and two
// spaces.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_items_.empty())
        return;
    if (has_items_.back())
        out_ += ',';
    has_items_.back() = true;
    if (style_ == Style::pretty)
        newline_and_indent();
}

void JsonWriter::close(char bracket) {
    // Popping before indenting puts the closing bracket at the parent's depth. A container that
    // never got an item gets no line break, so it stays {} or []. A matching begin call must have
    // pushed the entry.
    bool had_items = has_items_.back();
    has_items_.pop_back();
    if (had_items && style_ == Style::pretty)
        newline_and_indent();
    out_ += bracket;
}

JsonWriter& JsonWriter::begin_object() {
    before_value();
    out_ += '{';
    has_items_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    has_items_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    close(']');
    return *this;
}

// The key takes the item's comma and indentation through before_value, and after_key_ then keeps
// the following value from taking them a second time.
JsonWriter& JsonWriter::key(std::string_view name) {
    before_value();
    write_json_string(out_, name);
    out_ += style_ == Style::pretty ? ": " : ":";
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    before_value();
    write_json_string(out_, text);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
    before_value();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    out_ += std::to_string(value);
    return *this;
}

}  // namespace tavrinel::json
