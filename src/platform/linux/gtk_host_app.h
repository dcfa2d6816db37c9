// The desktop host's App on Linux: the GTK main loop as the event-loop thread, worker pools,
// the data folder, and the windows whose pages the page bridge answers.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/app.h"
#include "platform/api/dialogs.h"
#include "platform/api/opener.h"
#include "platform/linux/host_context.h"
#include "platform/linux/sigterm_exit.h"
#include "platform/linux/task_pool.h"
#include "platform/linux/web_context.h"
#include "platform/linux/web_view_window.h"
#include "platform/page_bridge/page_bridge.h"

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
        bridge_.set_invoke_handler(std::move(handler));
    }
    void set_window_event_handler(WindowEventHandler handler) override {
        window_event_handler_ = std::move(handler);
    }
    int run(std::unique_ptr<AppContext> context, SetupHook setup) override;

  private:
    // The steps of run() before the loop; each gives the error that stops start-up.
    Status start(std::unique_ptr<AppContext> context, const SetupHook& setup);
    Status take_context(std::unique_ptr<AppContext> context);
    // The data folder, made private, and the web view's storage inside it; none when the
    // folder cannot be made (the page's storage is then ephemeral).
    std::optional<std::filesystem::path> private_storage_folder();
    Status create_web_context();
    Status create_windows();
    Status install_sigterm_exit();
    // Starts loading every window's page.
    void load_pages();
    // Runs the main loop until exit(); gives the exit code.
    int run_loop();

    // --- WindowDelegate ---
    void on_page_message(WebViewWindow& window, std::string page_uri,
                         std::string message_json) override;
    void on_window_event(WebViewWindow& window, WindowEvent& event) override;
    void on_external_link(WebViewWindow& window, std::string url) override;

    HostOptions options_;
    std::thread::id main_thread_;
    TaskPool async_pool_;
    TaskPool blocking_pool_;
    StateRegistry states_;
    WindowEventHandler window_event_handler_;
    page_bridge::PageBridge bridge_;

    std::unique_ptr<HostContext> context_;
    std::unique_ptr<WebContext> web_context_;
    std::vector<std::unique_ptr<WebViewWindow>> windows_;

    GMainLoop* loop_ = nullptr;
    std::atomic<bool> exit_requested_{false};
    std::atomic<int> exit_code_{0};
    std::unique_ptr<SigtermExit> sigterm_;
};

}  // namespace tavrinel::platform::linux_host
