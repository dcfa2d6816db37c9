// The default window icon (also the tray icon): 32 by 32 pixels of 8-bit RGBA, 4,096 bytes,
// computed at compile time into read-only data.
#pragma once

#include "app/app_config.h"

namespace tavrinel::app {

inline constexpr uint32_t kWindowIconSize = 32;

// Borrowed pixels; valid for the life of the process.
WindowIcon default_window_icon();

}  // namespace tavrinel::app
