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

// The form's values and the passwords that come with them.
struct DesktopSettingsUpdate {
    // Every member but compactModeEnabled and the hash, which the form does not send: the update
    // keeps the one and the master password rule decides the other.
    settings::DesktopSettings form;
    std::optional<std::string> master_password;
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
