// DesktopSettings: the 18 user preferences with their defaults (keys and order: settings_fields.h),
// the normalisation every stored value passes through, and the view the page receives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrinel::settings {

// How a paste puts text into the other application.
enum class TextInsertionMode : std::uint8_t { ClipboardPaste = 0, DirectTyping = 1 };

std::string_view text_insertion_mode_name(TextInsertionMode mode);

inline constexpr const char* kDefaultShortcut = "Alt+Shift+V";

// Each member has its key in kSettingsFields (settings_fields.h).
struct DesktopSettings {
    bool background_mode_enabled = true;
    std::string shortcut = kDefaultShortcut;
    bool dark_mode_enabled = false;
    std::string theme_preset = "win-slate";
    bool launch_on_startup_enabled = true;
    bool sensitive_clips_enabled = false;
    bool auto_lock_sensitive_clips = true;
    // An Argon2id PHC hash string; none when no master password is set.
    std::optional<std::string> master_password_hash;
    bool windows_biometric_enabled = false;
    bool clip_expiry_enabled = false;
    std::uint32_t clip_expiry_days = 7;
    std::uint32_t clip_storage_limit = 200;
    bool compact_mode_enabled = false;
    bool keep_window_open_after_paste = false;
    TextInsertionMode text_insertion_mode = TextInsertionMode::ClipboardPaste;
    bool app_origin_tracking_enabled = true;
    std::string language = "en";
    std::string clip_filter = "all";

    bool operator==(const DesktopSettings&) const = default;
};

// The defaults, with the shortcut as written ("Alt+Shift+V"), not yet canonical.
DesktopSettings default_desktop_settings();

// Shortcut to its canonical text (or the default text when invalid), preset, language and
// filter to their lists, expiry days to 1..365; every other member unchanged.
DesktopSettings normalize_desktop_settings(DesktopSettings settings);

// What the page receives: every member but the hash, which becomes hasMasterPassword.
struct DesktopSettingsView {
    // The record with its hash left out (always none).
    DesktopSettings settings;
    bool has_master_password = false;

    bool operator==(const DesktopSettingsView&) const = default;
};

DesktopSettingsView desktop_settings_view(const DesktopSettings& settings);

// The reply of the settings commands: the view as a compact JSON object, keys in file order.
std::string write_desktop_settings_reply(const DesktopSettingsView& view);

}  // namespace tavrinel::settings
