// The page bridge: the protocol between the page in a window and the program, the same for
// every backend, which only hands over what the page posts and runs scripts in the page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
#include "platform/page_bridge/page_call.h"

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
    // Runs `task` on a worker thread; the host's text when it cannot. Main thread only.
    std::function<Status(Task)> work;
};

// The backend provides two primitives: it hands over each text the page posted, with the
// address of the page that posted it (receive), and it runs scripts in the page
// (Window::evaluate_script). The rules are all here: only pages of the app origin are
// answered, built-in operations pass the allow-list gate first, other calls go to the program's
// invoke handler, and answers and events go back as settle and emit calls. A long call arrives
// in parts and is read on a worker; a long answer goes back in parts, one main-loop step each.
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
    struct Answer;

    // Serves one whole call of the page in `window`. Main thread.
    void serve(Window& window, PageCall call);
    // Adds a part to the call it belongs to and asks the page for the next; the last one has
    // the call read on a worker.
    void collect(Window& window, const CallPart& part);
    // Answers call `id` of the page in the window `label`; from any thread.
    void settle(std::string label, long long id, InvokeOutcome outcome);
    // Hands the page the next part of `answer`, and queues the one after. Main thread.
    void settle_on_main(const std::shared_ptr<Answer>& answer);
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
    // The parts so far of each call that arrives in parts, by window label and call id.
    std::map<std::pair<std::string, long long>, std::string> parts_;
    // Tasks queued to the main loop check this before touching the bridge.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrinel::platform::page_bridge
