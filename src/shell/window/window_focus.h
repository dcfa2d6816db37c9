// Before a showing: remember which window had the focus (the paste target). The showing
// itself: show, un-minimise, raise and take the focus from the system.
#pragma once

#include "common/result.h"
#include "platform/api/platform.h"

namespace tavrinel::shell::window {

// Stores the foreground window as the paste target unless `window` is already up (visible
// and not minimised). A poisoned lock skips the store silently.
void remember_previous_window(platform::Platform& platform, platform::Window& window);

// Shows `window` (its error is returned) and brings it to the front with the keyboard focus.
Status show_and_focus_window(platform::Platform& platform, platform::Window& window);

}  // namespace tavrinel::shell::window
