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
    // The arguments as JSON text, when taken off the main thread already (then `args` is empty).
    std::optional<std::string> args_json;
};

// One part of a call too long for one message: {id, part, first, last}, the parts of the
// call's JSON text in order, `first` true on the first one and `last` on the final one.
struct CallPart {
    long long id = 0;
    std::string text;
    bool first = false;
    bool last = false;
};

// The call in `message_json`, or none when the text is not a JSON object with an integer "id".
std::optional<PageCall> parse_page_call(std::string_view message_json);

// The part in `message_json`, or none when the message is not a part (or not a call at all).
std::optional<CallPart> parse_call_part(std::string_view message_json);

// A call assembled from its parts, read for the invoke handler: unless it names a built-in
// operation, its arguments come as text. Runs off the main thread for a long call.
std::optional<PageCall> read_assembled_call(std::string_view call_json);

// The string member `key` of `args`; none when `args` is no object or the member no string.
std::optional<std::string> string_arg(const nlohmann::json& args, const char* key);

// `value` as compact JSON text, invalid UTF-8 replaced.
std::string json_text(const nlohmann::json& value);

}  // namespace tavrinel::platform::page_bridge
