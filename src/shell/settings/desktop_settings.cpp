// Defaults, normalisation and the page view of DesktopSettings.
// Normalisation never fails: every out-of-list value falls back to its default.
#include "shell/settings/desktop_settings.h"

#include <algorithm>
#include <array>

#include "common/json/writer.h"
#include "common/utf8.h"
#include "shell/settings/shortcut.h"

namespace tavrinel::settings {
namespace {

constexpr std::array<std::string_view, 6> kThemePresets = {"win-slate", "nordic-ink", "aurora",
                                                           "ember",     "cedar",      "solar-sand"};
constexpr std::array<std::string_view, 12> kLanguages = {"en", "de", "am", "fr", "es", "pt",
                                                         "ru", "zh", "ja", "ko", "ar", "hi"};
constexpr std::array<std::string_view, 6> kClipFilters = {"all",   "text",      "url",
                                                          "image", "favorites", "notFavorites"};

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

template <std::size_t N>
std::string pick(const std::array<std::string_view, N>& allowed, const std::string& candidate,
                 std::string_view fallback) {
    bool known = std::find(allowed.begin(), allowed.end(), candidate) != allowed.end();
    return known ? candidate : std::string(fallback);
}

}  // namespace

std::string_view text_insertion_mode_name(TextInsertionMode mode) {
    return mode == TextInsertionMode::DirectTyping ? "directTyping" : "clipboardPaste";
}

DesktopSettings default_desktop_settings() {
    return DesktopSettings{};
}

DesktopSettings normalize_desktop_settings(DesktopSettings settings) {
    Result<std::string> shortcut = validate_shortcut(settings.shortcut);
    settings.shortcut = shortcut ? *shortcut : std::string(kDefaultShortcut);
    settings.theme_preset = pick(
        kThemePresets, ascii_lower(trim_unicode_whitespace(settings.theme_preset)), "win-slate");
    settings.language =
        pick(kLanguages, ascii_lower(trim_unicode_whitespace(settings.language)), "en");
    settings.clip_filter =
        pick(kClipFilters, std::string(trim_unicode_whitespace(settings.clip_filter)), "all");
    settings.clip_expiry_days = std::clamp<std::uint32_t>(settings.clip_expiry_days, 1, 365);
    return settings;
}

DesktopSettingsView desktop_settings_view(const DesktopSettings& s) {
    DesktopSettingsView view;
    view.background_mode_enabled = s.background_mode_enabled;
    view.shortcut = s.shortcut;
    view.dark_mode_enabled = s.dark_mode_enabled;
    view.theme_preset = s.theme_preset;
    view.launch_on_startup_enabled = s.launch_on_startup_enabled;
    view.sensitive_clips_enabled = s.sensitive_clips_enabled;
    view.auto_lock_sensitive_clips = s.auto_lock_sensitive_clips;
    view.has_master_password = s.master_password_hash.has_value();
    view.windows_biometric_enabled = s.windows_biometric_enabled;
    view.clip_expiry_enabled = s.clip_expiry_enabled;
    view.clip_expiry_days = s.clip_expiry_days;
    view.clip_storage_limit = s.clip_storage_limit;
    view.compact_mode_enabled = s.compact_mode_enabled;
    view.keep_window_open_after_paste = s.keep_window_open_after_paste;
    view.text_insertion_mode = s.text_insertion_mode;
    view.app_origin_tracking_enabled = s.app_origin_tracking_enabled;
    view.language = s.language;
    view.clip_filter = s.clip_filter;
    return view;
}

std::string write_desktop_settings_reply(const DesktopSettingsView& v) {
    json::JsonWriter out;
    out.begin_object();
    out.key("backgroundModeEnabled").boolean(v.background_mode_enabled);
    out.key("shortcut").string(v.shortcut);
    out.key("darkModeEnabled").boolean(v.dark_mode_enabled);
    out.key("themePreset").string(v.theme_preset);
    out.key("launchOnStartupEnabled").boolean(v.launch_on_startup_enabled);
    out.key("sensitiveClipsEnabled").boolean(v.sensitive_clips_enabled);
    out.key("autoLockSensitiveClips").boolean(v.auto_lock_sensitive_clips);
    out.key("hasMasterPassword").boolean(v.has_master_password);
    out.key("windowsBiometricEnabled").boolean(v.windows_biometric_enabled);
    out.key("clipExpiryEnabled").boolean(v.clip_expiry_enabled);
    out.key("clipExpiryDays").unsigned_integer(v.clip_expiry_days);
    out.key("clipStorageLimit").unsigned_integer(v.clip_storage_limit);
    out.key("compactModeEnabled").boolean(v.compact_mode_enabled);
    out.key("keepWindowOpenAfterPaste").boolean(v.keep_window_open_after_paste);
    out.key("textInsertionMode").string(text_insertion_mode_name(v.text_insertion_mode));
    out.key("appOriginTrackingEnabled").boolean(v.app_origin_tracking_enabled);
    out.key("language").string(v.language);
    out.key("clipFilter").string(v.clip_filter);
    out.end_object();
    return out.take();
}

}  // namespace tavrinel::settings
