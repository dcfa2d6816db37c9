// Reading and writing the settings file's JSON text, both from the list of settings fields.
// Every key may be absent (its default applies); a wrong type fails the whole text.
#include "shell/settings/settings_json.h"

#include "common/json/writer.h"
#include "shell/settings/settings_fields.h"

namespace tavrinel::settings {
namespace {

auto make_settings_decoder() {
    return std::apply(
        [](const auto&... field) {
            return json::record("struct DesktopSettings", default_desktop_settings(),
                                json::field(field.key, field.member, decoder_of(field),
                                            json::Presence::defaulted)...);
        },
        kSettingsFields);
}

}  // namespace

Result<DesktopSettings> parse_desktop_settings(std::string_view text) {
    static const auto decoder = make_settings_decoder();
    return json::decode_text(text, decoder);
}

std::string serialize_desktop_settings(const DesktopSettings& settings) {
    json::JsonWriter out(json::JsonWriter::Style::pretty);
    out.begin_object();
    for_each_settings_field([&](const auto& field) {
        out.key(field.key);
        write_setting_value(out, settings.*field.member);
    });
    out.end_object();
    return out.take();
}

}  // namespace tavrinel::settings
