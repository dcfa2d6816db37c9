// The page bridge: the protocol between the page in a window and the program, the same for
// every backend, which only hands over what the page posts and runs scripts in the page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/api/app.h"
#include "platform/api/dialogs.h"
#include "platform/api/invoke.h"
#include "platform/api/opener.h"
#include "platform/api/system_io.h"
#include "platform/api/window.h"
#include "platform/page_bridge/builtin_gate.h"
#include "platform/page_bridge/builtin_operations.h"

namespace tavrinel::platform::page_bridge {

struct PageBridgeSettings {
    // Titles dialogs that name none.
    std::string product_name;
    // The reply of "builtin:app.version".
    std::string version;
    // The allow-list and the link opener's scope; without one every built-in is refused.
    BuiltinGate check_builtin;
};

// The backend's main loop as the bridge uses it.
struct BridgeLoop {
    // Runs `task` on the main thread: at once when called there, else queued. Callable from any
    // thread, also after the bridge is gone (the bridge's tasks then do nothing).
    std::function<void(Task)> post;
    // Runs `task` on the main thread once the event being handled now is done. Main thread only.
    std::function<void(Task)> defer;
};

// The backend provides two primitives: it hands over each text the page posted, with the
// address of the page that posted it (receive), and it runs scripts in the page
// (Window::evaluate_script). The rules are all here: only pages of the app origin are
// answered, built-in operations pass the allow-list gate first, other calls go to the program's
// invoke handler, and answers and events go back as settle and emit calls.
class PageBridge {
  public:
    // `dialogs` and `opener` serve the built-in operations, `io` takes the bridge's lines for
    // standard error; all must outlive the bridge.
    PageBridge(BridgeLoop loop, Dialogs& dialogs, Opener& opener, SystemIo& io);
    ~PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // Main thread; before the pages call.
    void configure(PageBridgeSettings settings) { settings_ = std::move(settings); }
    void set_invoke_handler(InvokeHandler handler) { invoke_handler_ = std::move(handler); }
    // A window whose page the bridge answers; it must outlive the bridge.
    void attach(Window& window) { windows_.push_back(&window); }

    // The page in `window`, showing `page_uri`, posted `message_json` to the bridge. Main
    // thread. Pages of other origins and texts that are not calls get no answer.
    void receive(Window& window, std::string_view page_uri, std::string_view message_json);
    // Sends `event` with a JSON payload to the pages of every attached window. Any thread.
    void emit(std::string_view event, std::string payload_json);
    // Hands focus and blur of `window` to its page ("builtin:window-focused"/"-blurred").
    void window_event(Window& window, WindowEventKind kind);
    // A web link the page in `window` followed out of the app origin: opened by the system
    // opener when the link opener's scope allows it, else dropped. Main thread.
    void open_external_link(Window& window, const std::string& url);

  private:
    // Answers call `id` of the page in the window `label`; from any thread.
    void settle(std::string label, long long id, InvokeOutcome outcome);
    void settle_on_main(const std::string& label, long long id, const InvokeOutcome& outcome);
    void run_builtin(Window& window, const std::string& command, const nlohmann::json& args,
                     long long id);
    Window* window(std::string_view label) const;

    BridgeLoop loop_;
    BuiltinOperations builtins_;
    Opener& opener_;
    SystemIo& io_;
    PageBridgeSettings settings_;
    InvokeHandler invoke_handler_;
    std::vector<Window*> windows_;
    // Tasks queued to the main loop check this before touching the bridge.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrinel::platform::page_bridge
