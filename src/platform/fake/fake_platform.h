// Every fake service in one object sharing one call log, and the Platform bundle over them.
// Construct it on the thread that plays the main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_app.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_host_services.h"
#include "platform/fake/fake_sockets.h"
#include "platform/fake/fake_system_io.h"
#include "platform/fake/fake_system_services.h"

namespace tavrinel::platform::fake {

class FakePlatform {
  public:
    explicit FakePlatform(std::vector<std::string> command_line = {"tavrinel"});
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    Platform platform();

    CallLog log;
    FakeTray tray{log};
    FakeGlobalShortcuts shortcuts{log};
    FakeDialogs dialogs{log};
    FakeOpener opener{log};
    FakeSingleInstance single_instance{log};
    FakeClipboard clipboard{log};
    FakeDesktop desktop{log};
    FakeKeyInput keys{log};
    FakeSourceApp source_app{log};
    FakeSystemClipboardHistory system_history{log};
    FakeConsentVerifier consent{log};
    FakeTextRecognizer text_recognizer{log};
    FakeAutostart autostart{log};
    FakePackagedStartup packaged_startup{log};
    FakeRandom random{log};
    FakeSockets sockets{log};
    FakeSystemIo system_io{log};
    // Last: its pools are joined first, before the services their tasks may use go away.
    FakeApp app;
};

}  // namespace tavrinel::platform::fake
