// Showing or hiding the window from outside the page: the quick and compact toggles, and
// turning compact mode off when the tray opens a standard window.
#pragma once

#include "common/result.h"
#include "platform/api/platform.h"

namespace tavrinel::shell::window {

inline constexpr const char* kCompactModeChangedEvent = "compact-mode-changed";

// compactModeEnabled of the live settings; false when the settings lock is poisoned.
bool is_compact_mode_enabled(platform::Platform& platform);

// A hidden or minimised window is shown in the layout; a visible one is hidden.
Status toggle_quick_window(platform::Platform& platform);
Status toggle_compact_window(platform::Platform& platform);
// toggle_compact_window in compact mode, else toggle_quick_window.
Status toggle_by_mode(platform::Platform& platform);

// Turns compact mode off: stores and saves the settings and emits "compact-mode-changed"
// false. Does nothing when it is already off.
Status disable_compact_mode(platform::Platform& platform);

}  // namespace tavrinel::shell::window
