// Fuzz harness for the strict JSON reader: every input must give a value or a positioned error,
// and every tree that reads must write out and read back unchanged. Violations abort.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/decode.h"
#include "common/json/writer.h"

namespace {

using namespace tavrinel::json;

// Decoded through the "struct Item" record: id and text carry no Presence argument, extra may be
// absent and flag is defaulted.
struct Item {
    std::int64_t id = 0;
    std::string text;
    std::optional<std::string> extra;
    bool flag = false;
};
enum class Mode { first, second, third };
// Target of document_decoder; mode is the only field given without a Presence argument, and held
// takes a raw Value through held().
struct Document {
    Mode mode = Mode::first;
    std::vector<Item> items;
    std::uint32_t count = 0;
    std::uint64_t limit = 0;
    Value held;
};

const EnumName<Mode> kModes[] = {
    {"first", Mode::first}, {"second", Mode::second}, {"third", Mode::third}};

// Built once as a function-local static, so every input of the persistent loop reuses the same
// decoder.
const auto& document_decoder() {
    static const auto decoder = record(
        "struct Document", Document{}, field("mode", &Document::mode, unit_enum(kModes)),
        field("items", &Document::items,
              sequence(record("struct Item", Item{}, field("id", &Item::id, i64()),
                              field("text", &Item::text, string()),
                              field("extra", &Item::extra, optional(string()), Presence::optional),
                              field("flag", &Item::flag, boolean(), Presence::defaulted))),
              Presence::defaulted),
        field("count", &Document::count, u32(), Presence::defaulted),
        field("limit", &Document::limit, usize(), Presence::optional),
        field("held", &Document::held, held(), Presence::optional));
    return decoder;
}

// Writes a parsed tree back out, recursing once per nesting level, so deeply nested input reaches
// the writer just as deeply; object members are written in the order as_object yields them.
void write_tree(JsonWriter& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::null:
            out.null();
            break;
        case Value::Kind::boolean:
            out.boolean(value.as_boolean());
            break;
        case Value::Kind::unsigned_integer:
            out.unsigned_integer(value.as_unsigned());
            break;
        case Value::Kind::signed_integer:
            out.integer(value.as_signed());
            break;
        case Value::Kind::floating:
            out.null();  // the writer has no floating values; null keeps the shape
            break;
        case Value::Kind::string:
            out.string(value.as_string());
            break;
        case Value::Kind::array:
            out.begin_array();
            for (const Value& item : value.as_array())
                write_tree(out, item);
            out.end_array();
            break;
        case Value::Kind::object:
            out.begin_object();
            for (const Member& member : value.as_object()) {
                out.key(member.name);
                write_tree(out, member.value);
            }
            out.end_object();
            break;
    }
}

// Aborts unless the message contains " at line ", the marker of a positioned error.
void require_position(const std::string& error) {
    if (error.find(" at line ") == std::string::npos)
        std::abort();
}

// Every input goes through parse_value and then decode_text; only trees that parse are written,
// read back and also decoded.
void check_one(std::string_view text) {
    tavrinel::Result<Value> tree = parse_value(text);
    if (tree) {
        JsonWriter compact;
        write_tree(compact, *tree);
        // The compact text the writer produced must itself parse.
        tavrinel::Result<Value> again = parse_value(compact.text());
        if (!again)
            std::abort();
        JsonWriter rewritten;
        write_tree(rewritten, *again);
        // Compares the two written texts rather than the trees, since floating values have already
        // become null in the first write and cannot match the original tree.
        if (rewritten.text() != compact.text())
            std::abort();
        (void)decode_value(*tree, document_decoder(), TreeFlavor::held);
    } else {
        require_position(tree.error());
    }
    // Runs on every input, including text that parse_value rejected, so errors from the combined
    // parse-and-decode path are checked too.
    auto document = decode_text(text, document_decoder());
    if (!document)
        require_position(document.error());
}

}  // namespace

#include "fuzz_main.h"
