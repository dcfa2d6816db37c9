// The desktop host's App on Linux: the GTK main loop as the event-loop thread, worker pools,
// the data folder, the invoke bridge with its built-in operations, and events to the page.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/api/app.h"
#include "platform/api/dialogs.h"
#include "platform/api/opener.h"
#include "platform/linux/host_context.h"
#include "platform/linux/task_pool.h"
#include "platform/linux/web_context.h"
#include "platform/linux/web_view_window.h"

namespace tavrinel::platform::linux_host {

struct HostOptions {
    // Names the per-user data folder under $XDG_DATA_HOME.
    std::string identifier;
    std::vector<std::string> command_line;
    // Lets a WebDriver session drive the window "main".
    bool automation = false;
};

class GtkHostApp : public App, private WindowDelegate {
  public:
    // Must be called on the thread that initialised GTK; it becomes the main thread.
    GtkHostApp(HostOptions options, Dialogs& dialogs, Opener& opener);
    ~GtkHostApp() override;
    GtkHostApp(const GtkHostApp&) = delete;
    GtkHostApp& operator=(const GtkHostApp&) = delete;

    // The GTK window "main", or null before run() created it.
    GtkWindow* main_gtk_window() const;
    WebViewWindow* web_view_window(std::string_view label) const;

    // --- App ---
    std::vector<std::string> command_line() override { return options_.command_line; }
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
    void set_invoke_handler(InvokeHandler handler) override {
        invoke_handler_ = std::move(handler);
    }
    void set_window_event_handler(WindowEventHandler handler) override {
        window_event_handler_ = std::move(handler);
    }
    int run(std::unique_ptr<AppContext> context, SetupHook setup) override;

  private:
    // --- WindowDelegate ---
    void on_page_message(WebViewWindow& window, std::string message_json) override;
    void on_window_event(WebViewWindow& window, WindowEvent& event) override;
    void on_external_link(WebViewWindow& window, std::string url) override;

    // Answers call `id` of the page in `label`, from any thread.
    void settle(std::string label, long long id, InvokeOutcome outcome);
    void run_builtin(WebViewWindow& window, const std::string& command, const nlohmann::json& args,
                     long long id);
    void emit_on_main(const std::string& event, const std::string& payload_json);

    HostOptions options_;
    Dialogs& dialogs_;
    Opener& opener_;
    std::thread::id main_thread_;
    TaskPool async_pool_;
    TaskPool blocking_pool_;
    StateRegistry states_;
    InvokeHandler invoke_handler_;
    WindowEventHandler window_event_handler_;

    std::unique_ptr<HostContext> context_;
    std::unique_ptr<WebContext> web_context_;
    std::vector<std::unique_ptr<WebViewWindow>> windows_;
    // Event listener ids the page holds, by event name. Main thread only.
    std::map<std::string, std::set<long long>> listeners_;
    long long next_listener_id_ = 1;

    GMainLoop* loop_ = nullptr;
    std::atomic<bool> exit_requested_{false};
    std::atomic<int> exit_code_{0};
    guint sigterm_source_ = 0;
    // Tasks queued to the main loop check this before touching the app.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrinel::platform::linux_host
