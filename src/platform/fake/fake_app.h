// The fake desktop host: a main thread that the test pumps, real async and blocking pools,
// recorded events, a way for tests to invoke commands and collect their answers, and the real
// page bridge in front of the window "main" for tests that play the page.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/app.h"
#include "platform/api/dialogs.h"
#include "platform/api/opener.h"
#include "platform/api/system_io.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_window.h"
#include "platform/fake/thread_pool.h"
#include "platform/page_bridge/page_bridge.h"

namespace tavrinel::platform::fake {

struct EmittedEvent {
    std::string event;
    std::string payload_json;
};

// The answers that one invoked call received; more than one answer is a fault of the core.
class InvokedCall {
  public:
    bool answered() const;
    std::size_t answer_count() const;
    // Precondition: answered().
    InvokeOutcome outcome() const;

  private:
    friend class FakeApp;
    void deliver(InvokeOutcome outcome);

    mutable std::mutex mutex_;
    std::vector<InvokeOutcome> answers_;
};

class FakeApp : public App {
  public:
    // The constructing thread becomes the main thread. `dialogs` and `opener` serve the page
    // bridge's built-in operations, `io` takes its lines for standard error; all must outlive
    // the app.
    FakeApp(CallLog& log, std::vector<std::string> command_line, Dialogs& dialogs, Opener& opener,
            SystemIo& io);
    ~FakeApp() override;

    // --- test controls ---
    FakeWindow* main_window() { return main_window_.get(); }
    // Makes window("main") answer null from now on.
    void remove_main_window();
    void set_command_line(std::vector<std::string> command_line);
    void set_data_folder(std::filesystem::path folder);
    // When true (the default), run() returns once setup is done and no main task is queued.
    void set_stop_when_idle(bool stop);
    std::optional<int> exit_code() const;
    std::optional<Theme> app_theme() const;
    std::vector<EmittedEvent> emitted() const;
    std::vector<EmittedEvent> emitted_named(std::string_view event) const;

    // Runs the queued main-thread tasks on the calling (main) thread; returns how many ran.
    std::size_t pump();
    // Pumps the main queue and sleeps on it until `done()` holds. Main thread only.
    void run_until(const std::function<bool()>& done);
    // Waits until both pools have no queued or running work.
    void wait_for_workers();

    // Hands a call to the invoke handler as the host would, on the main thread.
    std::shared_ptr<InvokedCall> invoke(std::string command, std::string args_json = "{}");
    // Gives the page bridge its settings (the host takes them from the application context).
    void configure_page_bridge(page_bridge::PageBridgeSettings settings);
    // Plays the page of the window "main" posting `message_json` to the bridge; the answers
    // arrive as scripts in the window. Main thread.
    void post_from_page(std::string_view message_json);
    // Plays a click on a web link that leaves the app origin in the window "main".
    void follow_external_link(const std::string& url);
    // Invokes and pumps until the call is answered; returns its first answer.
    InvokeOutcome invoke_and_wait(std::string command, std::string args_json = "{}");
    // Sends a window event to the handler, then to the page; returns the event as the handler
    // left it.
    WindowEvent send_window_event(WindowEventKind kind);

    // --- App ---
    std::vector<std::string> command_line() override;
    bool is_main_thread() override;
    Status post_to_main(Task task) override;
    Status spawn_async(Task task) override;
    Status spawn_blocking(Task job) override;
    void exit(int code) override;
    Result<std::filesystem::path> data_folder() override;
    Status emit(std::string_view event, std::string payload_json) override;
    Status set_theme(Theme theme) override;
    Window* window(std::string_view label) override;
    StateRegistry& states() override { return states_; }
    void set_invoke_handler(InvokeHandler handler) override;
    void set_window_event_handler(WindowEventHandler handler) override;
    int run(std::unique_ptr<AppContext> context, SetupHook setup) override;

  private:
    void notify();
    // Queues `task` for the main thread whatever the calling thread.
    void queue_main(Task task);
    // The main loop as the page bridge sees it (no failures are injected into it).
    page_bridge::BridgeLoop bridge_loop();

    CallLog& log_;
    const std::thread::id main_thread_;
    std::unique_ptr<FakeWindow> main_window_;
    StateRegistry states_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;
    std::deque<Task> main_queue_;
    std::vector<std::string> command_line_;
    std::filesystem::path data_folder_;
    bool window_removed_ = false;
    bool stop_when_idle_ = true;
    std::optional<int> exit_code_;
    std::optional<Theme> app_theme_;
    std::vector<EmittedEvent> emitted_;
    InvokeHandler invoke_handler_;
    WindowEventHandler window_event_handler_;
    std::unique_ptr<AppContext> context_;
    page_bridge::PageBridge bridge_;

    // Declared last: destroyed first, so no worker outlives the state above.
    ThreadPool blocking_pool_{64};
    ThreadPool async_pool_{8};
};

}  // namespace tavrinel::platform::fake
