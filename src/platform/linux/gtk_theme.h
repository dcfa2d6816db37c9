// GTK's dark-theme preference, which the windows and their pages follow.
#pragma once

namespace tavrinel::platform::linux_host {

// Sets the dark-theme preference of GTK's default settings; false when there are none. A
// preference already in effect is not set again: every set makes GTK load its whole theme
// anew, tens of milliseconds on the event loop.
bool set_prefer_dark_theme(bool dark);

}  // namespace tavrinel::platform::linux_host
