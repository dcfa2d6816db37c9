// The settings file's text: reading it strictly (object or array form, "struct DesktopSettings")
// and writing it pretty-printed with the 18 keys in order and no final line break.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::settings {

// The parsed record (not normalised), or the reader's error text with line and column.
Result<DesktopSettings> parse_desktop_settings(std::string_view text);

// The exact file text.
std::string serialize_desktop_settings(const DesktopSettings& settings);

}  // namespace tavrinel::settings
