// The fixed texts of argument and state errors.
// The description inside the invalid-args text is the JSON reader's own.
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

std::string missing_key_message(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args_message(std::string_view command, std::string_view key,
                                 std::string_view description) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(description);
}

std::string state_not_managed_message(std::string_view command, std::string_view state) {
    return "Command " + std::string(command) + " needs " + std::string(state) +
           ", which start-up has not registered yet.";
}

}  // namespace tavrinel::shell::commands
