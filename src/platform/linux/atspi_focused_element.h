// The focused element of the active window through the AT-SPI accessibility bus: the caret's
// character box (the selection's element) and the element's own box, in screen pixels.
#pragma once

#include <mutex>

#include "platform/api/desktop.h"

namespace tavrinel::platform::x11 {

// One per process user; calls are serialised (the accessibility library is not thread-safe).
class AtspiFocusedElement {
  public:
    // Whether this session has an accessibility bus to ask (a session bus or the bus address).
    static bool session_has_accessibility_bus();

    // Both parts empty when the session has no accessibility bus or nothing answers. May
    // block on the bus for up to about a second.
    FocusedElementGeometry read();

  private:
    std::mutex mutex_;
    bool initialised_ = false;
};

}  // namespace tavrinel::platform::x11
