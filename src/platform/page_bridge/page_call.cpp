// Reading a posted message: lenient where the page's own script sends it (args may be absent),
// silent where the text cannot be a call (there is no id to answer).
#include "platform/page_bridge/page_call.h"

namespace tavrinel::platform::page_bridge {

using nlohmann::json;

std::optional<std::string> string_arg(const json& args, const char* key) {
    if (!args.is_object())
        return std::nullopt;
    auto found = args.find(key);
    if (found == args.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::string json_text(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<PageCall> parse_page_call(std::string_view message_json) {
    const json message = json::parse(message_json, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return std::nullopt;
    auto id_field = message.find("id");
    if (id_field == message.end() || !id_field->is_number_integer())
        return std::nullopt;
    PageCall call;
    call.id = id_field->get<long long>();
    call.command = string_arg(message, "command");
    auto args_field = message.find("args");
    call.args =
        args_field != message.end() && !args_field->is_null() ? *args_field : json::object();
    return call;
}

}  // namespace tavrinel::platform::page_bridge
