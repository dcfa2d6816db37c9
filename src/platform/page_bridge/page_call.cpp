// Reading a posted message: lenient where the page's own script sends it (args may be absent),
// silent where the text cannot be a call (there is no id to answer).
#include "platform/page_bridge/page_call.h"

namespace tavrinel::platform::page_bridge {

using nlohmann::json;

// A missing key or a non-string value gives none, so {"url": 5} falls back to the caller's
// value_or.
std::optional<std::string> string_arg(const json& args, const char* key) {
    if (!args.is_object())
        return std::nullopt;
    auto found = args.find(key);
    if (found == args.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::string json_text(const json& value) {
    // Compact text with no indentation; invalid UTF-8 is replaced instead of throwing.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// The call in `message`, whose arguments it takes.
std::optional<PageCall> call_of(json& message) {
    auto id_field = message.find("id");
    // Without an integer id there is nothing to answer, so an id of 1.5 or "1" gives none.
    if (id_field == message.end() || !id_field->is_number_integer())
        return std::nullopt;
    PageCall call;
    call.id = id_field->get<long long>();
    call.command = string_arg(message, "command");
    auto args_field = message.find("args");
    // The args are moved out of `message`, which the caller must no longer read; missing or null
    // args become {}.
    if (args_field != message.end() && !args_field->is_null()) {
        call.args = std::move(*args_field);
    } else {
        call.args = json::object();
    }
    return call;
}

}  // namespace

std::optional<PageCall> parse_page_call(std::string_view message_json) {
    // Parsed without exceptions, so malformed text gives a discarded value.
    json message = json::parse(message_json, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return std::nullopt;
    return call_of(message);
}

std::optional<CallPart> parse_call_part(std::string_view message_json) {
    json message = json::parse(message_json, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return std::nullopt;
    auto id_field = message.find("id");
    auto part_field = message.find("part");
    if (id_field == message.end() || !id_field->is_number_integer() ||
        part_field == message.end() || !part_field->is_string())
        return std::nullopt;
    auto flag = [&message](const char* key) {
        auto field = message.find(key);
        return field != message.end() && field->is_boolean() && field->get<bool>();
    };
    // The part's text is moved out of the parsed message instead of copied.
    return CallPart{id_field->get<long long>(), std::move(part_field->get_ref<std::string&>()),
                    flag("first"), flag("last")};
}

std::optional<PageCall> read_assembled_call(std::string_view call_json) {
    json message = json::parse(call_json, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return std::nullopt;
    std::optional<PageCall> call = call_of(message);
    // The parsed tree is released here, on the worker.
    message = json();
    // Built-in args stay parsed because the built-in handlers read them; for other commands the
    // serializing is done here, so the main thread does not have to.
    if (call && call->command && !call->command->starts_with(kBuiltinPrefix)) {
        call->args_json = json_text(call->args);
        call->args = json();
    }
    return call;
}

}  // namespace tavrinel::platform::page_bridge
