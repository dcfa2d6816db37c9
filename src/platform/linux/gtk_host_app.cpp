// The Linux App: GTK's default main context is the event loop; what the pages post goes to the
// page bridge, which answers through the windows' scripts.
#include "platform/linux/gtk_host_app.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "platform/linux/gtk_theme.h"
#include "platform/linux/posix_private_folder.h"
#include "platform/linux/posix_system_io.h"

namespace tavrinel::platform::linux_host {
namespace {

// Queues `task` on the default main context at `priority`, without touching any object.
void add_main_loop_task(gint priority, std::function<void()> task) {
    g_idle_add_full(
        priority,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Runs `task` at once when called on the main thread `main`, else queues it. Never in place on
// another thread: g_main_context_invoke would, while the main thread is not in the loop (during
// start-up), and WebKit must only be called on the main thread.
void run_or_queue_on_main(std::thread::id main, Task task) {
    if (std::this_thread::get_id() == main)
        task();
    else
        add_main_loop_task(G_PRIORITY_DEFAULT, std::move(task));
}

// The bridge's post. It holds no object, so a late answer from a worker may still call it once
// the host is gone.
std::function<void(Task)> post_for_main_thread(std::thread::id main) {
    return [main](Task task) { run_or_queue_on_main(main, std::move(task)); };
}

// Runs `task` from an idle callback, so that a nested dialog loop never runs inside a signal.
void defer_on_main(std::function<void()> task) {
    add_main_loop_task(G_PRIORITY_DEFAULT_IDLE, std::move(task));
}

}  // namespace

GtkHostApp::GtkHostApp(HostOptions options, Dialogs& dialogs, Opener& opener)
    : options_(std::move(options)),
      main_thread_(std::this_thread::get_id()),
      async_pool_(std::max(2u, std::thread::hardware_concurrency())),
      blocking_pool_(32),
      bridge_(page_bridge::BridgeLoop{post_for_main_thread(main_thread_), defer_on_main,
                                      [this](Task task) {
                                          return blocking_pool_.spawn(std::move(task));
                                      }},
              dialogs, opener, native_system_io()),
      loop_(g_main_loop_new(nullptr, FALSE)) {}

GtkHostApp::~GtkHostApp() {
    sigterm_.reset();
    windows_.clear();
    web_context_.reset();
    g_main_loop_unref(loop_);
}

GtkWindow* GtkHostApp::main_gtk_window() const {
    WebViewWindow* main = web_view_window("main");
    return main != nullptr ? main->gtk_window() : nullptr;
}

WebViewWindow* GtkHostApp::web_view_window(std::string_view label) const {
    for (const auto& window : windows_) {
        if (window->label() == label)
            return window.get();
    }
    return nullptr;
}

bool GtkHostApp::is_main_thread() {
    return std::this_thread::get_id() == main_thread_;
}

Status GtkHostApp::post_to_main(Task task) {
    if (task)
        run_or_queue_on_main(main_thread_, std::move(task));
    return ok_status();
}

Status GtkHostApp::spawn_async(Task task) {
    return async_pool_.spawn(std::move(task));
}

Status GtkHostApp::spawn_blocking(Task job) {
    return blocking_pool_.spawn(std::move(job));
}

void GtkHostApp::exit(int code) {
    exit_code_ = code;
    exit_requested_ = true;
    g_main_loop_quit(loop_);
}

Result<std::filesystem::path> GtkHostApp::data_folder() {
    std::filesystem::path base;
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') {
        base = data_home;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            home = nullptr;
            passwd entry{};
            passwd* user = nullptr;
            char buffer[4096];
            if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &user) == 0 && user != nullptr)
                home = user->pw_dir;
        }
        if (home == nullptr || home[0] == '\0') {
            return fail("Cannot find the home folder for the data folder.");
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / options_.identifier;
}

Status GtkHostApp::emit(std::string_view event, std::string payload_json) {
    bridge_.emit(event, std::move(payload_json));
    return ok_status();
}

Status GtkHostApp::set_theme(Theme theme) {
    if (!set_prefer_dark_theme(theme == Theme::Dark))
        return fail("No GTK settings to set the theme on.");
    return ok_status();
}

Window* GtkHostApp::window(std::string_view label) {
    return web_view_window(label);
}

int GtkHostApp::run(std::unique_ptr<AppContext> context, SetupHook setup) {
    const Status started = start(std::move(context), setup);
    if (!started.ok()) {
        std::cerr << "Tavrinel could not start: " << started.error() << "\n";
        return 1;
    }
    if (exit_requested_)
        return exit_code_;
    load_pages();
    return run_loop();
}

Status GtkHostApp::start(std::unique_ptr<AppContext> context, const SetupHook& setup) {
    TAVRINEL_CHECK(take_context(std::move(context)));
    TAVRINEL_CHECK(create_web_context());
    TAVRINEL_CHECK(create_windows());
    TAVRINEL_CHECK(install_sigterm_exit());
    return setup ? setup() : ok_status();
}

Status GtkHostApp::take_context(std::unique_ptr<AppContext> context) {
    if (dynamic_cast<HostContext*>(context.get()) == nullptr)
        return fail("the application context is not for this host.");
    context_.reset(static_cast<HostContext*>(context.release()));
    return ok_status();
}

std::optional<std::filesystem::path> GtkHostApp::private_storage_folder() {
    auto folder = data_folder();
    if (!folder.ok() || !posix::create_private_folder(*folder).ok())
        return std::nullopt;
    // At every start, before the page or the core reads or writes anything in it: an older or
    // copied folder may be readable by others (the database and its log too).
    const Status restricted = posix::restrict_tree_to_owner(*folder);
    if (!restricted.ok())
        std::cerr << "Failed to make the Tavrinel data folder private: " << restricted.error()
                  << "\n";
    return *folder / "webview";
}

Status GtkHostApp::create_web_context() {
    WebContextOptions web_options;
    web_options.automation = options_.automation;
    web_options.product_name = context_->product_name;
    web_options.version = context_->version;
    web_options.version_numbers = context_->version_numbers;
    web_options.storage_folder = private_storage_folder();
    TAVRINEL_TRY(auto web_context, WebContext::create(web_options, context_->assets));
    web_context_ = std::move(web_context);
    bridge_.configure(page_bridge::PageBridgeSettings{context_->product_name, context_->version,
                                                      context_->check_builtin});
    return ok_status();
}

Status GtkHostApp::create_windows() {
    for (const HostWindowSpec& spec : context_->windows) {
        TAVRINEL_TRY(auto window,
                     WebViewWindow::create(spec, *web_context_, *this, context_->icon));
        bridge_.attach(*window);
        windows_.push_back(std::move(window));
    }
    web_context_->set_automation_view([this]() -> WebKitWebView* {
        WebViewWindow* main = web_view_window("main");
        return main != nullptr ? main->web_view() : nullptr;
    });
    return ok_status();
}

Status GtkHostApp::install_sigterm_exit() {
    // g_main_loop_quit may be called from any thread, so the exit is asked for at once even
    // while the loop is busy.
    TAVRINEL_TRY(auto sigterm, SigtermExit::install([this] { exit(0); }));
    sigterm_ = std::move(sigterm);
    return ok_status();
}

void GtkHostApp::load_pages() {
    // After the setup hook: the store and the clipboard monitor start without waiting behind
    // the web processes that the first load launches.
    for (const auto& window : windows_)
        window->load_page();
}

int GtkHostApp::run_loop() {
    // An exit asked for from another thread before the loop runs is honoured once it starts.
    struct FirstIdle {
        GtkHostApp* app;
        bool fired = false;
    } first{this};
    const guint idle = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* state = static_cast<FirstIdle*>(data);
            state->fired = true;
            if (state->app->exit_requested_)
                g_main_loop_quit(state->app->loop_);
            return G_SOURCE_REMOVE;
        },
        &first);
    g_main_loop_run(loop_);
    if (!first.fired)
        g_source_remove(idle);
    return exit_code_;
}

void GtkHostApp::on_page_message(WebViewWindow& window, std::string page_uri,
                                 std::string message_json) {
    bridge_.receive(window, page_uri, message_json);
}

void GtkHostApp::on_window_event(WebViewWindow& window, WindowEvent& event) {
    if (window_event_handler_)
        window_event_handler_(window, event);
    bridge_.window_event(window, event.kind);
}

void GtkHostApp::on_external_link(WebViewWindow& window, std::string url) {
    bridge_.open_external_link(window, url);
}

}  // namespace tavrinel::platform::linux_host
