// The program's command table: every command the page may call, by its exact name.
// Add a command with one entry in command_table.cpp.
#pragma once

#include <vector>

#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

std::vector<Command> command_table();

}  // namespace tavrinel::shell::commands
