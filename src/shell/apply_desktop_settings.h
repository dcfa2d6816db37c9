// The settings update: brings the shortcut, launch at sign-in, the master password and the
// window theme in line with the form's values, stores and writes them, and runs retention.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::shell {

// The form's values in the command's argument order. compactModeEnabled and the hash are not
// among them: the update keeps the one and the master password rule decides the other.
struct DesktopSettingsUpdate {
    bool background_mode_enabled = true;
    std::string shortcut;
    bool dark_mode_enabled = false;
    std::string theme_preset;
    bool launch_on_startup_enabled = true;
    bool sensitive_clips_enabled = false;
    bool auto_lock_sensitive_clips = true;
    std::optional<std::string> master_password;
    bool windows_biometric_enabled = false;
    bool clip_expiry_enabled = false;
    std::uint32_t clip_expiry_days = 7;
    std::uint32_t clip_storage_limit = 200;
    bool keep_window_open_after_paste = false;
    settings::TextInsertionMode text_insertion_mode = settings::TextInsertionMode::ClipboardPaste;
    bool app_origin_tracking_enabled = true;
    std::string language;
    std::string clip_filter;
    // Needed to replace a stored master password.
    std::optional<std::string> current_master_password;
};

// "Cleaned up {n} expired clip(s) using the current retention rule."
std::string expired_clips_status(std::int64_t removed);
// "Trimmed {n} oldest non-favorite clip(s) to stay within the {limit}-clip limit."
std::string trimmed_clips_status(std::int64_t removed, std::uint32_t limit);

// Main thread only. In order: the current master password (when a stored one is replaced),
// the shortcut, launch at sign-in, the master password rule, normalisation, the window theme,
// storing and writing the settings, then expiry and the storage limit, whose removals set the
// history status. The first failure is the error, and everything the update changed before it
// is put back: the registered shortcut, launch at sign-in, the live settings and the file.
// Clips that a retention rule removed before a later failure stay removed.
Result<settings::DesktopSettingsView> apply_desktop_settings(platform::Platform& platform,
                                                             const DesktopSettingsUpdate& update);

}  // namespace tavrinel::shell
