// The allow-list check in front of the built-in operations, supplied by the application layer
// (the bridge knows no permissions of its own).
#pragma once

#include <functional>
#include <string_view>

#include "common/result.h"

namespace tavrinel::platform::page_bridge {

// Decides whether the page of `window_label` may run built-in `command`; `url` is the address
// argument of the link opener. Fails with the refusal text.
using BuiltinGate = std::function<Status(std::string_view window_label, std::string_view command,
                                         std::string_view url)>;

}  // namespace tavrinel::platform::page_bridge
