// The page's theme attributes stamped before each showing, and the window's light or dark
// appearance with its backdrop.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/window/window_modes.h"

namespace tavrinel::shell::window {

// The script that sets data-theme, data-preset, data-window-mode and color-scheme on the
// root and body elements. Arguments are JSON string literals.
std::string window_theme_script(std::string_view theme_json, std::string_view preset_json,
                                std::string_view mode_json);

// Stamps the live settings' theme and preset and `mode` on the page. Failures are only
// written to standard error.
void sync_window_theme(platform::Platform& platform, platform::Window& window, WindowMode mode);

// The application and window theme and the Mica backdrop. Fails only when the window's
// theme cannot be set; a failed backdrop is written to standard error.
Status apply_window_effect(platform::Platform& platform, bool dark_mode_enabled);

}  // namespace tavrinel::shell::window
