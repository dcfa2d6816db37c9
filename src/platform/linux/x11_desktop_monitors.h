// Monitor rectangles of an X display through XRandR, or the whole screen as one monitor.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/geometry.h"

namespace tavrinel::platform::x11 {

// Every active monitor of `display_name` with `scale`; an error when the display cannot be
// opened. Without RandR 1.5 the root window counts as one monitor.
Result<std::vector<Monitor>> read_x11_monitors(const std::string& display_name, double scale);

}  // namespace tavrinel::platform::x11
