// Wires the clipboard monitor into start-up: the thread is started by the setup hook with
// the live settings as the capture module reads them.
#pragma once

#include "capture/capture_settings.h"
#include "platform/api/platform.h"
#include "shell/settings/desktop_settings.h"
#include "shell/setup.h"

namespace tavrinel::shell {

// The settings the monitor reads, out of the desktop settings.
capture::CaptureSettings capture_settings_of(const settings::DesktopSettings& settings);

// Sets hooks.start_clipboard_monitor. The platform handed to the hook must outlive the
// monitor thread (it lives until the process ends).
void install_capture_hooks(SetupHooks& hooks);

}  // namespace tavrinel::shell
