// Texts of the page-side scripts and of the calls the host evaluates to answer the page.
// Every value put into a script travels as a string literal, never as code.
#include "platform/page_bridge/page_scripts.h"

#include <nlohmann/json.hpp>

#include "platform/page_bridge/embedded_page_scripts.h"

namespace tavrinel::platform::page_bridge {
namespace {

// Each script file is one function expression; the page runs it with `arguments`.
std::string call_of(std::string_view source, std::string_view arguments) {
    std::string call;
    call.reserve(source.size() + arguments.size() + 8);
    call += '(';
    call += source;
    call += ")(";
    call += arguments;
    call += ");\n";
    return call;
}

}  // namespace

std::string js_string_literal(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> document_start_scripts(std::string_view window_label,
                                                std::string_view open_channel) {
    std::string bridge_arguments(open_channel);
    bridge_arguments += ", ";
    bridge_arguments += js_string_literal(window_label);
    return {
        call_of(embedded::kBridgeScript, bridge_arguments),
        call_of(embedded::kDialogScript, ""),
        call_of(embedded::kLinkOpenerScript, ""),
        call_of(embedded::kDragRegionScript, js_string_literal(kDragRegionAttribute)),
    };
}

std::string settle_call(long long id, bool ok, std::string_view value_json) {
    return "window.__tavrinelBridge && window.__tavrinelBridge.__settle(" + std::to_string(id) +
           ", " + (ok ? "true" : "false") + ", " + js_string_literal(value_json) + ");";
}

std::size_t part_end(std::string_view text, std::size_t start) {
    std::size_t end = start + kPartLength;
    if (end >= text.size())
        return text.size();
    // Back over continuation bytes to the lead byte of the character the limit cut.
    while (end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end > start ? end : start + kPartLength;
}

std::string part_taken_call(long long id) {
    return "window.__tavrinelBridge && window.__tavrinelBridge.__partTaken(" + std::to_string(id) +
           ");";
}

std::string settle_part_call(long long id, std::string_view part) {
    return "window.__tavrinelBridge && window.__tavrinelBridge.__settlePart(" + std::to_string(id) +
           ", " + js_string_literal(part) + ");";
}

std::string emit_call(std::string_view event, std::string_view payload_json) {
    return "window.__tavrinelBridge && window.__tavrinelBridge.__emit(" + js_string_literal(event) +
           ", " + js_string_literal(payload_json) + ");";
}

}  // namespace tavrinel::platform::page_bridge
