// Keys down in order, up in reverse, then flushed.
#include "bench/support/shortcut_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <iterator>

namespace tavrinel::bench {

// Presses Alt, Shift and V in that order and releases V, Shift, Alt, so both modifiers are held
// when V goes down; XFlush sends the queued fake events without waiting.
void press_default_shortcut(_XDisplay* display) {
    const KeyCode keys[] = {XKeysymToKeycode(display, XK_Alt_L),
                            XKeysymToKeycode(display, XK_Shift_L), XKeysymToKeycode(display, XK_v)};
    for (KeyCode key : keys)
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, *key, False, CurrentTime);
    XFlush(display);
}

}  // namespace tavrinel::bench
