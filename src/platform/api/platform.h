// The bundle of every platform service, built by a backend and handed to the program's entry.
// The backend owns the services; the bundle only refers to them and must not outlive it.
#pragma once

#include "platform/api/app.h"
#include "platform/api/autostart.h"
#include "platform/api/clipboard.h"
#include "platform/api/consent_verifier.h"
#include "platform/api/desktop.h"
#include "platform/api/dialogs.h"
#include "platform/api/global_shortcuts.h"
#include "platform/api/key_input.h"
#include "platform/api/opener.h"
#include "platform/api/packaged_startup.h"
#include "platform/api/random.h"
#include "platform/api/single_instance.h"
#include "platform/api/sockets.h"
#include "platform/api/source_app.h"
#include "platform/api/system_clipboard_history.h"
#include "platform/api/system_io.h"
#include "platform/api/text_recognizer.h"
#include "platform/api/tray.h"

namespace tavrinel::platform {

struct Platform {
    // Desktop host.
    App& app;
    Tray& tray;
    GlobalShortcuts& shortcuts;
    Dialogs& dialogs;
    Opener& opener;
    SingleInstance& single_instance;
    // Operating-system services.
    Clipboard& clipboard;
    Desktop& desktop;
    KeyInput& keys;
    SourceApp& source_app;
    SystemClipboardHistory& system_history;
    ConsentVerifier& consent;
    TextRecognizer& text_recognizer;
    Autostart& autostart;
    PackagedStartup& packaged_startup;
    Random& random;
    Sockets& sockets;
    // Files, folders, the large-stack thread and standard error (the fake passes its recorder).
    SystemIo& system_io;
};

}  // namespace tavrinel::platform
