// The built-in operations a page may call ("builtin:event.listen", "builtin:dialog.ask", ...),
// run after the allow-list gate has passed them. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "platform/api/dialogs.h"
#include "platform/api/opener.h"
#include "platform/api/window.h"
#include "platform/page_bridge/event_listeners.h"

namespace tavrinel::platform::page_bridge {

// A reply: JSON text, or the error text.
using BuiltinReply = Result<std::string>;

// How a built-in answers: at once, or by a body that the bridge runs later on the main thread
// (dialogs run an event loop of their own, which must not start inside the message's handling).
struct BuiltinRun {
    std::optional<BuiltinReply> now;
    std::function<BuiltinReply()> later;
};

class BuiltinOperations {
  public:
    // `dialogs` and `opener` must outlive every body this returns.
    BuiltinOperations(Dialogs& dialogs, Opener& opener) : dialogs_(dialogs), opener_(opener) {}

    // Runs built-in `command` for the page in `window`. `default_title` titles dialogs that
    // name none; `version` answers "builtin:app.version".
    BuiltinRun run(Window& window, const std::string& command, const nlohmann::json& args,
                   const std::string& default_title, const std::string& version);

  private:
    Dialogs& dialogs_;
    Opener& opener_;
    EventListeners listeners_;
};

}  // namespace tavrinel::platform::page_bridge
