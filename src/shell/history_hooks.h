// Wires the system clipboard history import into start-up: the import runs as a main-thread
// task, as the system's history calls require, into the clip database.
#pragma once

#include "shell/setup.h"

namespace tavrinel::shell {

// Sets hooks.import_system_history.
void install_history_hooks(SetupHooks& hooks);

}  // namespace tavrinel::shell
