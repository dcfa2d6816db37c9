// For the start-up benchmark: with TAVRINEL_STARTUP_TRACE set, one line on standard error once
// the first page of a view has been painted. Does nothing otherwise.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrinel::platform::linux_host {

inline constexpr const char* kFirstPaintLine = "tavrinel startup: first page painted";

void trace_first_paint_if_asked(WebKitWebView* view);

}  // namespace tavrinel::platform::linux_host
