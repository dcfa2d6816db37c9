// The focused element of the active window through the AT-SPI accessibility bus: the caret's
// character box (the selection's element) and the element's own box, in screen pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/api/desktop.h"

namespace tavrinel::platform::x11 {

// One per process user, made at start-up: its thread connects to the accessibility bus at
// once and keeps the connection for its life, so that a lookup only asks the applications.
// Lookups run one at a time on that thread (the accessibility library is not thread-safe).
class AtspiFocusedElement {
  public:
    AtspiFocusedElement();
    ~AtspiFocusedElement();
    AtspiFocusedElement(const AtspiFocusedElement&) = delete;
    AtspiFocusedElement& operator=(const AtspiFocusedElement&) = delete;

    // Whether this session has an accessibility bus to ask (a session bus or the bus address).
    static bool session_has_accessibility_bus();

    // The focused element of the active window, else (while a keyboard grab leaves no window
    // active) the element that last took the focus, when process `foreground_pid` owns it.
    // Both parts empty when the session has no accessibility bus or nothing answers. Waits
    // for the connection while it is being made; may block on the bus for up to a second.
    // Focus changes are heard only while the process's default main context runs.
    FocusedElementGeometry read(std::uint32_t foreground_pid);

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace tavrinel::platform::x11
