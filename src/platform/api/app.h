// The desktop host as the core sees it: the main-thread event loop, worker pools, the data
// folder, events to the page, managed state and the program's one window.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/api/invoke.h"
#include "platform/api/state_registry.h"
#include "platform/api/window.h"

namespace tavrinel::platform {

using Task = std::function<void()>;

// The host's fixed description of the program (identity, window, page, permissions), built
// by the application layer before the event loop starts. Opaque to the core.
class AppContext {
  public:
    virtual ~AppContext() = default;
};

// Called once on the main thread when the event loop is ready; an error stops start-up.
using SetupHook = std::function<Status()>;

class App {
  public:
    virtual ~App() = default;

    // The process's command line, the program path first.
    virtual std::vector<std::string> command_line() = 0;

    // Whether the caller runs on the main (event-loop) thread.
    virtual bool is_main_thread() = 0;
    // Runs `task` on the main thread: at once, before returning, when called there; otherwise
    // queued to the event loop. Fails with the host's text when it cannot be queued.
    virtual Status post_to_main(Task task) = 0;
    // Runs `task` on the async pool (started on first use); returns at once.
    virtual Status spawn_async(Task task) = 0;
    // Runs `job` on the pool for blocking work (file I/O, system waits); returns at once.
    virtual Status spawn_blocking(Task job) = 0;

    // Ends the event loop; run() then returns `code`. Callable from any thread.
    virtual void exit(int code) = 0;

    // This program's per-user data folder (it may not exist yet), or the host's error text
    // when it cannot be determined.
    virtual Result<std::filesystem::path> data_folder() = 0;

    // Sends `event` with a JSON payload (text) to every page; never waits for the main loop.
    virtual Status emit(std::string_view event, std::string payload_json) = 0;

    // The application-wide light or dark appearance.
    virtual Status set_theme(Theme theme) = 0;

    // The window with this label, or null when there is none.
    virtual Window* window(std::string_view label) = 0;

    // Managed state shared with commands and handlers.
    virtual StateRegistry& states() = 0;

    // Receives every call of the page that is not a built-in operation. Set before run().
    virtual void set_invoke_handler(InvokeHandler handler) = 0;
    // Receives every window event. Set before run().
    virtual void set_window_event_handler(WindowEventHandler handler) = 0;

    // Builds the application from `context` (creating its windows), calls `setup` once on the
    // main thread, then runs the event loop until exit(). Returns the exit code; when setup
    // fails the host reports its error on standard error and returns non-zero at once.
    virtual int run(std::unique_ptr<AppContext> context, SetupHook setup) = 0;
};

}  // namespace tavrinel::platform
