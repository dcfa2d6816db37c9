// The global shortcut: registering a new one before releasing the old, and what a press does.
#pragma once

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

// The handler of every registered shortcut: a press toggles the compact or quick window.
void on_global_shortcut(platform::Platform& platform, const platform::Hotkey& hotkey,
                        platform::HotkeyState state);

}  // namespace tavrinel::shell::window
