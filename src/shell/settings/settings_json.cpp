// Reading and writing the settings file's JSON text.
// Every key may be absent (its default applies); a wrong type fails the whole text.
#include "shell/settings/settings_json.h"

#include "common/json/writer.h"

namespace tavrinel::settings {
namespace {

using json::Presence;

const json::EnumName<TextInsertionMode> kInsertionModes[] = {
    {"clipboardPaste", TextInsertionMode::ClipboardPaste},
    {"directTyping", TextInsertionMode::DirectTyping},
};

auto make_settings_decoder() {
    using S = DesktopSettings;
    constexpr Presence d = Presence::defaulted;
    return json::record(
        "struct DesktopSettings", default_desktop_settings(),
        json::field("backgroundModeEnabled", &S::background_mode_enabled, json::boolean(), d),
        json::field("shortcut", &S::shortcut, json::string(), d),
        json::field("darkModeEnabled", &S::dark_mode_enabled, json::boolean(), d),
        json::field("themePreset", &S::theme_preset, json::string(), d),
        json::field("launchOnStartupEnabled", &S::launch_on_startup_enabled, json::boolean(), d),
        json::field("sensitiveClipsEnabled", &S::sensitive_clips_enabled, json::boolean(), d),
        json::field("autoLockSensitiveClips", &S::auto_lock_sensitive_clips, json::boolean(), d),
        json::field("masterPasswordHash", &S::master_password_hash, json::optional(json::string()),
                    d),
        json::field("windowsBiometricEnabled", &S::windows_biometric_enabled, json::boolean(), d),
        json::field("clipExpiryEnabled", &S::clip_expiry_enabled, json::boolean(), d),
        json::field("clipExpiryDays", &S::clip_expiry_days, json::u32(), d),
        json::field("clipStorageLimit", &S::clip_storage_limit, json::u32(), d),
        json::field("compactModeEnabled", &S::compact_mode_enabled, json::boolean(), d),
        json::field("keepWindowOpenAfterPaste", &S::keep_window_open_after_paste, json::boolean(),
                    d),
        json::field("textInsertionMode", &S::text_insertion_mode, text_insertion_mode_decoder(), d),
        json::field("appOriginTrackingEnabled", &S::app_origin_tracking_enabled, json::boolean(),
                    d),
        json::field("language", &S::language, json::string(), d),
        json::field("clipFilter", &S::clip_filter, json::string(), d));
}

}  // namespace

const json::UnitEnumDecoder<TextInsertionMode, 2>& text_insertion_mode_decoder() {
    static const auto decoder = json::unit_enum(kInsertionModes);
    return decoder;
}

Result<DesktopSettings> parse_desktop_settings(std::string_view text) {
    static const auto decoder = make_settings_decoder();
    return json::decode_text(text, decoder);
}

std::string serialize_desktop_settings(const DesktopSettings& s) {
    json::JsonWriter out(json::JsonWriter::Style::pretty);
    out.begin_object();
    out.key("backgroundModeEnabled").boolean(s.background_mode_enabled);
    out.key("shortcut").string(s.shortcut);
    out.key("darkModeEnabled").boolean(s.dark_mode_enabled);
    out.key("themePreset").string(s.theme_preset);
    out.key("launchOnStartupEnabled").boolean(s.launch_on_startup_enabled);
    out.key("sensitiveClipsEnabled").boolean(s.sensitive_clips_enabled);
    out.key("autoLockSensitiveClips").boolean(s.auto_lock_sensitive_clips);
    out.key("masterPasswordHash");
    if (s.master_password_hash) {
        out.string(*s.master_password_hash);
    } else {
        out.null();
    }
    out.key("windowsBiometricEnabled").boolean(s.windows_biometric_enabled);
    out.key("clipExpiryEnabled").boolean(s.clip_expiry_enabled);
    out.key("clipExpiryDays").unsigned_integer(s.clip_expiry_days);
    out.key("clipStorageLimit").unsigned_integer(s.clip_storage_limit);
    out.key("compactModeEnabled").boolean(s.compact_mode_enabled);
    out.key("keepWindowOpenAfterPaste").boolean(s.keep_window_open_after_paste);
    out.key("textInsertionMode").string(text_insertion_mode_name(s.text_insertion_mode));
    out.key("appOriginTrackingEnabled").boolean(s.app_origin_tracking_enabled);
    out.key("language").string(s.language);
    out.key("clipFilter").string(s.clip_filter);
    out.end_object();
    return out.take();
}

}  // namespace tavrinel::settings
