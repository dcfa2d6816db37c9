// The commands of the window layer, served beside the shell's own table: the three pastes.
#pragma once

#include <vector>

#include "shell/commands/command.h"

namespace tavrinel::shell::windows {

std::vector<commands::Command> window_commands();

}  // namespace tavrinel::shell::windows
