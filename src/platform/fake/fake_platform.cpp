// Builds the Platform bundle over the fake services.
// The fake main window is known to the desktop as an existing window.
#include "platform/fake/fake_platform.h"

namespace tavrinel::platform::fake {

FakePlatform::FakePlatform(std::vector<std::string> command_line)
    : app(log, std::move(command_line), dialogs, opener, system_io) {
    desktop.add_window(app.main_window()->state().native_handle);
}

Platform FakePlatform::platform() {
    return Platform{app,
                    tray,
                    shortcuts,
                    dialogs,
                    opener,
                    single_instance,
                    clipboard,
                    desktop,
                    keys,
                    source_app,
                    system_history,
                    consent,
                    text_recognizer,
                    autostart,
                    packaged_startup,
                    random,
                    sockets,
                    system_io};
}

}  // namespace tavrinel::platform::fake
