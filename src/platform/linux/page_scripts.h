// The scripts injected at document start into every page of the app origin: the invoke bridge,
// the dialog script, the link opener script and the drag-region script.
#pragma once

#include <string>
#include <string_view>

namespace tavrinel::platform::linux_host {

// The attribute that marks an element as a handle for dragging the window.
inline constexpr std::string_view kDragRegionAttribute = "data-tavrinel-drag-region";
// The script message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandlerName = "tavrinel";

std::string bridge_script(std::string_view window_label);
std::string dialog_script();
std::string link_opener_script();
std::string drag_region_script();

// The call that settles one pending invoke: `value_json` is the reply (JSON) when ok, else the
// error text. Safe for any bytes in either text.
std::string settle_call(long long id, bool ok, std::string_view value_json);
// The call that hands one event with its JSON payload to the page's listeners.
std::string emit_call(std::string_view event, std::string_view payload_json);

// `text` as a JavaScript string literal (JSON string syntax; invalid UTF-8 replaced).
std::string js_string_literal(std::string_view text);

}  // namespace tavrinel::platform::linux_host
