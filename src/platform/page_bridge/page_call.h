// One call as the page's bridge script posts it: {id, command, args}. Messages that are not
// calls at all get no answer; a call without a command name is answered with an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavrinel::platform::page_bridge {

// The answer to a call that names no command.
inline constexpr std::string_view kNoCommandMessage = "The call names no command.";
// Built-in operations are addressed as "builtin:<facility>.<operation>".
inline constexpr std::string_view kBuiltinPrefix = "builtin:";

// json's destructor may allocate; that failure ends the program in any destructor.
struct PageCall {  // NOLINT(bugprone-exception-escape)
    long long id = 0;
    // None when "command" is missing or not a string.
    std::optional<std::string> command;
    // The arguments as sent; an empty object when they are missing or null.
    nlohmann::json args;
};

// The call in `message_json`, or none when the text is not a JSON object with an integer "id".
std::optional<PageCall> parse_page_call(std::string_view message_json);

// The string member `key` of `args`; none when `args` is no object or the member no string.
std::optional<std::string> string_arg(const nlohmann::json& args, const char* key);

// `value` as compact JSON text, invalid UTF-8 replaced.
std::string json_text(const nlohmann::json& value);

}  // namespace tavrinel::platform::page_bridge
