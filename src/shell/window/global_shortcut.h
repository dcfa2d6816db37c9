// The global shortcut: registering a new one before releasing the old, and what a press does.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/settings/shortcut.h"

namespace tavrinel::shell::window {

// The facility's hot key for a parsed shortcut.
platform::Hotkey hotkey_of(const settings::Shortcut& shortcut);

// Validates `shortcut_text` and registers it; gives the canonical text now registered. The
// same shortcut (ASCII case ignored) registers nothing. A new key is registered before the old
// one is released; when releasing fails the new one stays registered and the old text stays
// recorded. Errors: the validation text, the poisoned-lock text or the facility's text.
Result<std::string> register_global_shortcut(platform::Platform& platform,
                                             const std::string& shortcut_text);

// The canonical text recorded as registered now; none before the first registration.
Result<std::optional<std::string>> registered_global_shortcut(platform::Platform& platform);

// Brings the registration back to `previous` (a text registered_global_shortcut gave earlier):
// that shortcut registered again and the newer one released, or, for none, the recorded one
// released and nothing recorded.
Status restore_global_shortcut(platform::Platform& platform,
                               const std::optional<std::string>& previous);

// The handler of every registered shortcut: a press toggles the compact or quick window.
void on_global_shortcut(platform::Platform& platform, const platform::Hotkey& hotkey,
                        platform::HotkeyState state);

}  // namespace tavrinel::shell::window
