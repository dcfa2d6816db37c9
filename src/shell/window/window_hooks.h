// Fills the start-up steps that belong to the window layer: the backdrop, the shortcut and the
// first showing. Start-up tests put stubs in their place.
#pragma once

#include "shell/setup.h"

namespace tavrinel::shell::window {

void install_window_hooks(SetupHooks& hooks);

}  // namespace tavrinel::shell::window
