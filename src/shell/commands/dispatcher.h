// The invoke handler: finds a call's command by exact name, runs it inline or as an async
// task, and answers the call exactly once with the reply JSON or the error text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/api/invoke.h"
#include "platform/api/platform.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// "Command {name} not found"
std::string command_not_found_message(std::string_view name);

// Serves one call from `table`. Inline commands run on the main thread (at once when called
// there, as the host does); async commands are spawned and answer later from their task;
// ordered commands answer later from the one queue that runs them in the order of the calls.
void dispatch_invoke(platform::Platform& platform, std::span<const Command> table,
                     platform::InvokeRequest request);

}  // namespace tavrinel::shell::commands
