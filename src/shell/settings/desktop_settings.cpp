// Defaults, normalisation and the page view of DesktopSettings.
// Normalisation never fails: every out-of-list value falls back to its default.
#include "shell/settings/desktop_settings.h"

#include <algorithm>
#include <array>

#include "common/json/writer.h"
#include "common/utf8.h"
#include "shell/settings/settings_fields.h"
#include "shell/settings/shortcut.h"

namespace tavrinel::settings {
namespace {

// Each fallback passed to pick below is an entry of its list, so normalised values always come
// from these lists.
constexpr std::array<std::string_view, 6> kThemePresets = {"win-slate", "nordic-ink", "aurora",
                                                           "ember",     "cedar",      "solar-sand"};
constexpr std::array<std::string_view, 12> kLanguages = {"en", "de", "am", "fr", "es", "pt",
                                                         "ru", "zh", "ja", "ko", "ar", "hi"};
constexpr std::array<std::string_view, 6> kClipFilters = {"all",   "text",      "url",
                                                          "image", "favorites", "notFavorites"};

// Matching is exact and case-sensitive. Callers lowercase first where the list is all lowercase: "
// Nordic-Ink " is trimmed and lowered to "nordic-ink" and kept, while "ocean" becomes "win-slate".
template <std::size_t N>
std::string pick(const std::array<std::string_view, N>& allowed, const std::string& candidate,
                 std::string_view fallback) {
    bool known = std::find(allowed.begin(), allowed.end(), candidate) != allowed.end();
    return known ? candidate : std::string(fallback);
}

}  // namespace

std::string_view text_insertion_mode_name(TextInsertionMode mode) {
    // Any mode other than DirectTyping is named "clipboardPaste".
    return mode == TextInsertionMode::DirectTyping ? "directTyping" : "clipboardPaste";
}

DesktopSettings default_desktop_settings() {
    return DesktopSettings{};
}

DesktopSettings normalize_desktop_settings(DesktopSettings settings) {
    Result<std::string> shortcut = validate_shortcut(settings.shortcut);
    // An invalid shortcut falls back to kDefaultShortcut as written, without running it through
    // validate_shortcut.
    settings.shortcut = shortcut ? *shortcut : std::string(kDefaultShortcut);
    settings.theme_preset = pick(
        kThemePresets, ascii_lower(trim_unicode_whitespace(settings.theme_preset)), "win-slate");
    settings.language =
        pick(kLanguages, ascii_lower(trim_unicode_whitespace(settings.language)), "en");
    // The filter is trimmed but not lowercased, because "notFavorites" has an uppercase letter.
    // "NOTFAVORITES", for example, becomes "all".
    settings.clip_filter =
        pick(kClipFilters, std::string(trim_unicode_whitespace(settings.clip_filter)), "all");
    // 0 becomes 1 and 400 becomes 365. clip_storage_limit is not bounded here.
    settings.clip_expiry_days = std::clamp<std::uint32_t>(settings.clip_expiry_days, 1, 365);
    return settings;
}

DesktopSettingsView desktop_settings_view(const DesktopSettings& settings) {
    // The flag is read from the hash before it is cleared on the copy, so the view can never carry
    // the hash itself.
    DesktopSettingsView view{settings, settings.master_password_hash.has_value()};
    view.settings.master_password_hash.reset();
    return view;
}

std::string write_desktop_settings_reply(const DesktopSettingsView& view) {
    json::JsonWriter out;
    out.begin_object();
    // Keys follow field order. The hash's slot is written as hasMasterPassword, and every other
    // member, compact mode included, is written under its own key.
    for_each_settings_field([&](const auto& field) {
        if (field.key == kMasterPasswordHashKey) {
            out.key("hasMasterPassword").boolean(view.has_master_password);
            return;
        }
        out.key(field.key);
        write_setting_value(out, view.settings.*field.member);
    });
    out.end_object();
    return out.take();
}

}  // namespace tavrinel::settings
