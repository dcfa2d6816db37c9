// Fills the start-up hooks that belong to the window layer: backdrop, shortcut, tray
// handlers, the first showing, the close handler, the second-launch handler and the pastes.
#pragma once

#include "platform/api/platform.h"
#include "shell/setup.h"

namespace tavrinel::shell::windows {

// `platform` must outlive the hooks (it does: both live until the process ends).
void install_window_hooks(platform::Platform& platform, SetupHooks& hooks);

}  // namespace tavrinel::shell::windows
