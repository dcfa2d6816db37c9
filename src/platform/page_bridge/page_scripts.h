// The scripts a backend injects at document start into every page of the app origin, and the
// calls it evaluates to answer the page. The script sources are files of this folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinel::platform::page_bridge {

// The attribute that marks an element as a handle for dragging the window.
inline constexpr std::string_view kDragRegionAttribute = "data-tavrinel-drag-region";

// The document-start scripts for the page of `window_label`, in the order they must run: the
// invoke bridge, then the dialog, link opener and drag-region scripts that use it.
// `open_channel` is a JavaScript function expression, supplied by the backend, that returns the
// function posting one message object to the backend's message handler.
std::vector<std::string> document_start_scripts(std::string_view window_label,
                                                std::string_view open_channel);

// The call that settles one pending invoke: `value_json` is the reply (JSON) when ok, else the
// error text. Safe for any bytes in either text.
std::string settle_call(long long id, bool ok, std::string_view value_json);
// The longest call text (UTF-16 units) or reply text (bytes) that crosses in one message or
// script; a longer one crosses in parts of at most this length, one main-loop step each.
inline constexpr std::size_t kPartLength = std::size_t{1} << 22;

// Where the part of `text` that begins at `start` ends: at most kPartLength bytes on, never
// inside a UTF-8 sequence.
std::size_t part_end(std::string_view text, std::size_t start);
// The call that asks the page for the next part of its long call `id`.
std::string part_taken_call(long long id);
// The call that hands the page one leading part of a pending invoke's reply; settle_call with
// the last part follows.
std::string settle_part_call(long long id, std::string_view part);

// The call that hands one event with its JSON payload to the page's listeners.
std::string emit_call(std::string_view event, std::string_view payload_json);

// `text` as a JavaScript string literal (JSON string syntax; invalid UTF-8 replaced).
std::string js_string_literal(std::string_view text);

}  // namespace tavrinel::platform::page_bridge
