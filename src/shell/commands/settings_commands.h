// Bodies of the settings, window and system commands: "get_desktop_settings",
// "update_desktop_settings", "preview_desktop_theme", "set_compact_mode", "open_emoji_panel"
// and "open_store_rating". Settings replies are the view, which never carries the hash.
#pragma once

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/apply_desktop_settings.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

inline constexpr const char* kStoreRatingLink = "ms-windows-store://review/?ProductId=9PXQ4T7WKZ1M";
inline constexpr const char* kNoEmojiPanelMessage =
    "This desktop has no emoji panel that Tavrinel can open.";

// The arguments of "update_desktop_settings", read one key at a time in the order of the
// settings fields: every field but compactModeEnabled is required, and in the hash's place
// comes masterPassword (optional); currentMasterPassword (optional) comes last. The first that
// fails rejects the call.
struct SettingsUpdateParam {
    using value_type = DesktopSettingsUpdate;
    Result<value_type> decode(const CallInput& in) const;
};
inline SettingsUpdateParam settings_update_args() {
    return {};
}

// The DesktopSettingsView of a snapshot with launch at sign-in refreshed from the system.
Result<Reply> get_desktop_settings_body(platform::Platform& platform);
// apply_desktop_settings; the passwords are wiped from memory afterwards.
Result<Reply> update_desktop_settings_body(platform::Platform& platform,
                                           DesktopSettingsUpdate update);
// The window theme and backdrop for the mode, nothing stored. Reply null.
Result<Reply> preview_desktop_theme_body(platform::Platform& platform, bool dark_mode_enabled);
// Stores and writes compactModeEnabled, emits "compact-mode-changed" and shows the window in
// the new layout. A failed write puts the live settings back and fails.
Result<Reply> set_compact_mode_body(platform::Platform& platform, bool enabled);
// The emoji panel keys; kNoEmojiPanelMessage when the desktop runs no emoji panel. Reply null.
Result<Reply> open_emoji_panel_body(platform::Platform& platform);
// Hands the store's review link to the system opener; its failure is ignored. Reply null.
Result<Reply> open_store_rating_body(platform::Platform& platform);

}  // namespace tavrinel::shell::commands
