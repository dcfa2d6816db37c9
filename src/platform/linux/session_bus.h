// Whether a D-Bus session bus is there to talk to. Checked before any GIO bus call, so that no
// bus daemon is ever launched on the program's behalf.
#pragma once

namespace tavrinel::platform::linux_host {

bool session_bus_available();

}  // namespace tavrinel::platform::linux_host
