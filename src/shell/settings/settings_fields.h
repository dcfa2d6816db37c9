// The one list of the DesktopSettings members with their JSON keys, in the order of the file and
// of the replies, and the JSON kind of each member type. Reading, writing, the page's view and
// the form's decoding all walk this list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "common/json/decode.h"
#include "common/json/writer.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::settings {

template <class M>
struct SettingsField {
    std::string_view key;
    M DesktopSettings::*member;
};

// The two members that the reply and the form treat apart: in the hash's place the reply says
// whether one is stored and the form may send a new password; the form leaves out compact mode,
// which has its own command.
inline constexpr std::string_view kMasterPasswordHashKey = "masterPasswordHash";
inline constexpr std::string_view kCompactModeKey = "compactModeEnabled";

// Every member of DesktopSettings, in the order of the file and of the replies.
inline constexpr std::tuple kSettingsFields{
    SettingsField<bool>{"backgroundModeEnabled", &DesktopSettings::background_mode_enabled},
    SettingsField<std::string>{"shortcut", &DesktopSettings::shortcut},
    SettingsField<bool>{"darkModeEnabled", &DesktopSettings::dark_mode_enabled},
    SettingsField<std::string>{"themePreset", &DesktopSettings::theme_preset},
    SettingsField<bool>{"launchOnStartupEnabled", &DesktopSettings::launch_on_startup_enabled},
    SettingsField<bool>{"sensitiveClipsEnabled", &DesktopSettings::sensitive_clips_enabled},
    SettingsField<bool>{"autoLockSensitiveClips", &DesktopSettings::auto_lock_sensitive_clips},
    SettingsField<std::optional<std::string>>{kMasterPasswordHashKey,
                                              &DesktopSettings::master_password_hash},
    SettingsField<bool>{"windowsBiometricEnabled", &DesktopSettings::windows_biometric_enabled},
    SettingsField<bool>{"clipExpiryEnabled", &DesktopSettings::clip_expiry_enabled},
    SettingsField<std::uint32_t>{"clipExpiryDays", &DesktopSettings::clip_expiry_days},
    SettingsField<std::uint32_t>{"clipStorageLimit", &DesktopSettings::clip_storage_limit},
    SettingsField<bool>{kCompactModeKey, &DesktopSettings::compact_mode_enabled},
    SettingsField<bool>{"keepWindowOpenAfterPaste", &DesktopSettings::keep_window_open_after_paste},
    SettingsField<TextInsertionMode>{"textInsertionMode", &DesktopSettings::text_insertion_mode},
    SettingsField<bool>{"appOriginTrackingEnabled", &DesktopSettings::app_origin_tracking_enabled},
    SettingsField<std::string>{"language", &DesktopSettings::language},
    SettingsField<std::string>{"clipFilter", &DesktopSettings::clip_filter},
};

// Calls visit(field) for every field, in order.
template <class Visit>
void for_each_settings_field(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, kSettingsFields);
}

// Calls visit(field), which returns a Status, for every field in order up to the first failure.
template <class Visit>
Status for_each_settings_field_until_failure(Visit&& visit) {
    Status status = ok_status();
    std::apply([&](const auto&... field) { (void)((status = visit(field)).ok() && ...); },
               kSettingsFields);
    return status;
}

// "clipboardPaste" or "directTyping", as a string or a one-member object with a null value.
const json::UnitEnumDecoder<TextInsertionMode, 2>& text_insertion_mode_decoder();

// How a field's value is read: the file and the form's arguments use the same decoders.
template <class M>
auto decoder_of(const SettingsField<M>&) {
    if constexpr (std::is_same_v<M, bool>) {
        return json::boolean();
    } else if constexpr (std::is_same_v<M, std::string>) {
        return json::string();
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        return json::u32();
    } else if constexpr (std::is_same_v<M, TextInsertionMode>) {
        return text_insertion_mode_decoder();
    } else {
        static_assert(std::is_same_v<M, std::optional<std::string>>);
        return json::optional(json::string());
    }
}

// How a field's value is written after its key.
void write_setting_value(json::JsonWriter& out, bool value);
void write_setting_value(json::JsonWriter& out, const std::string& value);
void write_setting_value(json::JsonWriter& out, std::uint32_t value);
void write_setting_value(json::JsonWriter& out, TextInsertionMode value);
void write_setting_value(json::JsonWriter& out, const std::optional<std::string>& value);

}  // namespace tavrinel::settings
