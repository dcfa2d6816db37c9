// Managed state registered by start-up before any facility: the registered shortcut, the live
// settings, the paste target window and the quitting flag; and how this launch came about.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "common/guarded.h"
#include "platform/api/geometry.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::shell {

struct DesktopRuntimeState {
    // Canonical text of the global shortcut registered now.
    Guarded<std::optional<std::string>> registered_shortcut;
    Guarded<settings::DesktopSettings> settings{settings::default_desktop_settings()};
    // The foreground window remembered before ours was shown: the paste target.
    Guarded<std::optional<platform::WindowHandle>> previous_window;
    // Set just before asking the host to exit, so that the close handler lets the window go.
    std::atomic<bool> quitting{false};
};

// Written once by run() before the host starts; read by the setup hook.
struct StartupLaunch {
    bool launched_by_startup_task = false;
};

}  // namespace tavrinel::shell
