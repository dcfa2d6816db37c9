// The JSON values of the settings members: the insertion mode's names and how each member type
// is written.
#include "shell/settings/settings_fields.h"

namespace tavrinel::settings {
namespace {

// The JSON names of the two insertion modes. Writing and reading both use these spellings, and the
// decoder's size of 2 matches the two entries.
const json::EnumName<TextInsertionMode> kInsertionModes[] = {
    {"clipboardPaste", TextInsertionMode::ClipboardPaste},
    {"directTyping", TextInsertionMode::DirectTyping},
};

}  // namespace

// A function-local static, built on the first call and returned by reference afterwards, so every
// caller shares one decoder.
const json::UnitEnumDecoder<TextInsertionMode, 2>& text_insertion_mode_decoder() {
    static const auto decoder = json::unit_enum(kInsertionModes);
    return decoder;
}

void write_setting_value(json::JsonWriter& out, bool value) {
    out.boolean(value);
}

void write_setting_value(json::JsonWriter& out, const std::string& value) {
    out.string(value);
}

void write_setting_value(json::JsonWriter& out, std::uint32_t value) {
    out.unsigned_integer(value);
}

// The mode is written as a JSON string of its name, not as a number.
void write_setting_value(json::JsonWriter& out, TextInsertionMode value) {
    out.string(text_insertion_mode_name(value));
}

// An empty optional is written as JSON null, so the key is still followed by a value.
void write_setting_value(json::JsonWriter& out, const std::optional<std::string>& value) {
    if (value) {
        out.string(*value);
    } else {
        out.null();
    }
}

}  // namespace tavrinel::settings
