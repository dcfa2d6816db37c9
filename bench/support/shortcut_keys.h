// The program's default shortcut (Alt+Shift+V) pressed and released through XTest, as a
// person at the keyboard would, on a connection of the benchmark's own.
#pragma once

// Xlib's display, declared without Xlib's macros.
struct _XDisplay;

namespace tavrinel::bench {

void press_default_shortcut(_XDisplay* display);

}  // namespace tavrinel::bench
