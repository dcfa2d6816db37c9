// The Linux App: GTK's default main context is the event loop; calls from the page arrive as
// bridge messages, built-in operations pass the context's gate, answers go back as scripts.
#include "platform/linux/gtk_host_app.h"

#include <glib-unix.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "common/error_text.h"
#include "platform/linux/page_scripts.h"

namespace tavrinel::platform::linux_host {
namespace {

using nlohmann::json;

constexpr std::string_view kBuiltinPrefix = "builtin:";

std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Queues `task` on the default main context without touching any object.
void queue_on_main(std::function<void()> task) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Runs `task` from an idle callback, so that a nested dialog loop never runs inside a signal.
void defer_on_main(std::function<void()> task) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::optional<std::string> string_arg(const json& args, const char* key) {
    if (!args.is_object())
        return std::nullopt;
    auto found = args.find(key);
    if (found == args.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

DialogKind dialog_kind(const json& args) {
    const std::string kind = string_arg(args, "kind").value_or("info");
    if (kind == "warning")
        return DialogKind::Warning;
    if (kind == "error")
        return DialogKind::Error;
    return DialogKind::Info;
}

FileDialogOptions file_options(const json& args) {
    FileDialogOptions options;
    options.title = string_arg(args, "title");
    options.default_path = string_arg(args, "defaultPath");
    if (args.is_object()) {
        auto directory = args.find("directory");
        options.directory =
            directory != args.end() && directory->is_boolean() && directory->get<bool>();
        auto filters = args.find("filters");
        if (filters != args.end() && filters->is_array()) {
            for (const json& filter : *filters) {
                FileFilter wanted;
                wanted.name = string_arg(filter, "name").value_or("");
                auto extensions = filter.is_object() ? filter.find("extensions") : filter.end();
                if (filter.is_object() && extensions != filter.end() && extensions->is_array()) {
                    for (const json& extension : *extensions) {
                        if (extension.is_string())
                            wanted.extensions.push_back(extension.get<std::string>());
                    }
                }
                options.filters.push_back(std::move(wanted));
            }
        }
    }
    return options;
}

std::string optional_path(const std::optional<std::string>& path) {
    return path ? dump(json(*path)) : "null";
}

gboolean on_sigterm(gpointer data) {
    static_cast<GtkHostApp*>(data)->exit(0);
    return G_SOURCE_CONTINUE;
}

Status make_private_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("Failed to create " + folder.string() + ": " + system_error_text(errno));
    }
    return ok_status();
}

}  // namespace

GtkHostApp::GtkHostApp(HostOptions options, Dialogs& dialogs, Opener& opener)
    : options_(std::move(options)),
      dialogs_(dialogs),
      opener_(opener),
      main_thread_(std::this_thread::get_id()),
      async_pool_(std::max(2u, std::thread::hardware_concurrency())),
      blocking_pool_(32),
      loop_(g_main_loop_new(nullptr, FALSE)) {}

GtkHostApp::~GtkHostApp() {
    *alive_ = false;
    alive_.reset();
    if (sigterm_source_ != 0)
        g_source_remove(sigterm_source_);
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
    if (!task)
        return ok_status();
    if (is_main_thread()) {
        task();
        return ok_status();
    }
    queue_on_main(std::move(task));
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
    std::weak_ptr<bool> alive = alive_;
    queue_on_main([this, alive, event = std::string(event), payload = std::move(payload_json)] {
        if (alive.lock())
            emit_on_main(event, payload);
    });
    return ok_status();
}

void GtkHostApp::emit_on_main(const std::string& event, const std::string& payload_json) {
    const std::string script = emit_call(event, payload_json);
    for (const auto& window : windows_) {
        if (window->shows_app_origin())
            (void)window->evaluate_script(script);
    }
}

Status GtkHostApp::set_theme(Theme theme) {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return fail("No GTK settings to set the theme on.");
    g_object_set(settings, "gtk-application-prefer-dark-theme", theme == Theme::Dark, nullptr);
    return ok_status();
}

Window* GtkHostApp::window(std::string_view label) {
    return web_view_window(label);
}

int GtkHostApp::run(std::unique_ptr<AppContext> context, SetupHook setup) {
    auto* host_context = dynamic_cast<HostContext*>(context.get());
    if (host_context == nullptr) {
        std::cerr << "Tavrinel could not start: the application context is not for this host.\n";
        return 1;
    }
    context_.reset(static_cast<HostContext*>(context.release()));

    WebContextOptions web_options;
    web_options.automation = options_.automation;
    web_options.product_name = context_->product_name;
    web_options.version = context_->version;
    if (auto folder = data_folder(); folder.ok() && make_private_folder(*folder).ok()) {
        web_options.storage_folder = *folder / "webview";
    }
    auto web_context = WebContext::create(web_options, context_->assets);
    if (!web_context.ok()) {
        std::cerr << "Tavrinel could not start: " << web_context.error() << "\n";
        return 1;
    }
    web_context_ = std::move(*web_context);
    for (const HostWindowSpec& spec : context_->windows) {
        auto window = WebViewWindow::create(spec, *web_context_, *this, context_->icon);
        if (!window.ok()) {
            std::cerr << "Tavrinel could not start: " << window.error() << "\n";
            return 1;
        }
        windows_.push_back(std::move(*window));
    }
    web_context_->set_automation_view([this]() -> WebKitWebView* {
        WebViewWindow* main = web_view_window("main");
        return main != nullptr ? main->web_view() : nullptr;
    });
    sigterm_source_ = g_unix_signal_add(SIGTERM, on_sigterm, this);

    if (setup) {
        const Status ready = setup();
        if (!ready.ok()) {
            std::cerr << "Tavrinel could not start: " << ready.error() << "\n";
            return 1;
        }
    }
    if (exit_requested_)
        return exit_code_;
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

void GtkHostApp::settle(std::string label, long long id, InvokeOutcome outcome) {
    std::weak_ptr<bool> alive = alive_;
    auto deliver = [this, alive, label = std::move(label), id, outcome = std::move(outcome)] {
        if (!alive.lock())
            return;
        WebViewWindow* window = web_view_window(label);
        if (window == nullptr || !window->shows_app_origin())
            return;
        (void)window->evaluate_script(settle_call(id, outcome.ok, outcome.payload));
    };
    if (is_main_thread()) {
        deliver();
    } else {
        queue_on_main(std::move(deliver));
    }
}

void GtkHostApp::on_page_message(WebViewWindow& window, std::string message_json) {
    const json message = json::parse(message_json, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return;
    auto id_field = message.find("id");
    if (id_field == message.end() || !id_field->is_number_integer())
        return;
    const long long id = id_field->get<long long>();
    const std::string label = window.label();
    const std::optional<std::string> command = string_arg(message, "command");
    if (!command) {
        settle(label, id, {false, "The call names no command."});
        return;
    }
    auto args_field = message.find("args");
    const json args =
        args_field != message.end() && !args_field->is_null() ? *args_field : json::object();
    if (command->starts_with(kBuiltinPrefix)) {
        const std::string url = string_arg(args, "url").value_or("");
        const Status allowed =
            context_ && context_->check_builtin
                ? context_->check_builtin(label, *command, url)
                : Status(fail(*command + " not allowed: no permissions are configured"));
        if (!allowed.ok()) {
            settle(label, id, {false, allowed.error()});
            return;
        }
        run_builtin(window, *command, args, id);
        return;
    }
    if (!invoke_handler_) {
        settle(label, id, {false, "No command handler is installed."});
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    InvokeResponder responder([this, alive, label, id](InvokeOutcome outcome) {
        // Runs on any thread; the app is only touched on the main loop, after the check.
        queue_on_main([this, alive, label, id, outcome = std::move(outcome)]() mutable {
            if (alive.lock())
                settle(label, id, std::move(outcome));
        });
    });
    invoke_handler_(InvokeRequest{*command, dump(args), std::move(responder)});
}

void GtkHostApp::run_builtin(WebViewWindow& window, const std::string& command, const json& args,
                             long long id) {
    const std::string label = window.label();
    const std::string operation = command.substr(kBuiltinPrefix.size());
    auto answer = [&](Result<std::string> reply) {
        settle(label, id,
               reply.ok() ? InvokeOutcome{true, *reply} : InvokeOutcome{false, reply.error()});
    };
    auto answer_status = [&](const Status& status) {
        answer(status.ok() ? Result<std::string>(std::string("null"))
                           : Result<std::string>(fail(status.error())));
    };
    const std::string title =
        string_arg(args, "title").value_or(context_ ? context_->product_name : "");

    if (operation == "event.listen") {
        const auto event = string_arg(args, "event");
        if (!event)
            return answer(fail("builtin:event.listen needs an event name."));
        const long long listener = next_listener_id_++;
        listeners_[*event].insert(listener);
        return answer(std::to_string(listener));
    }
    if (operation == "event.unlisten") {
        const auto event = string_arg(args, "event");
        if (event && args.contains("id") && args["id"].is_number_integer()) {
            auto found = listeners_.find(*event);
            if (found != listeners_.end())
                found->second.erase(args["id"].get<long long>());
        }
        return answer(std::string("null"));
    }
    if (operation == "app.version")
        return answer(dump(json(context_ ? context_->version : "")));
    if (operation == "window.is_visible") {
        auto visible = window.is_visible();
        return answer(visible.ok() ? Result<std::string>(visible.value() ? "true" : "false")
                                   : Result<std::string>(fail(visible.error())));
    }
    if (operation == "window.hide")
        return answer_status(window.hide());
    if (operation == "window.start_dragging")
        return answer_status(window.start_dragging());
    if (operation == "window.toggle_maximize")
        return answer_status(window.toggle_maximize());
    if (operation == "opener.open_url") {
        const auto url = string_arg(args, "url");
        if (!url)
            return answer(fail("builtin:opener.open_url needs a url."));
        return answer_status(opener_.open_url(*url));
    }
    if (operation == "opener.reveal_item_in_dir") {
        const auto path = string_arg(args, "path");
        if (!path)
            return answer(fail("builtin:opener.reveal_item_in_dir needs a path."));
        return answer_status(opener_.reveal_item_in_dir(*path));
    }

    // Dialogs run their own loop; they start from an idle callback, outside this signal.
    std::weak_ptr<bool> alive = alive_;
    const std::string message = string_arg(args, "message").value_or("");
    auto later = [&](std::function<Result<std::string>()> body) {
        defer_on_main([this, alive, label, id, body = std::move(body)] {
            if (!alive.lock())
                return;
            Result<std::string> reply = body();
            settle(label, id,
                   reply.ok() ? InvokeOutcome{true, *reply} : InvokeOutcome{false, reply.error()});
        });
    };
    if (operation == "dialog.message") {
        const DialogKind kind = dialog_kind(args);
        return later([this, title, message, kind]() -> Result<std::string> {
            TAVRINEL_CHECK(dialogs_.message(title, message, kind));
            return std::string("null");
        });
    }
    if (operation == "dialog.ask" || operation == "dialog.confirm") {
        const bool ask = operation == "dialog.ask";
        const DialogKind kind = dialog_kind(args);
        return later([this, title, message, kind, ask]() -> Result<std::string> {
            TAVRINEL_TRY(bool yes, ask ? dialogs_.ask(title, message, kind)
                                       : dialogs_.confirm(title, message));
            return std::string(yes ? "true" : "false");
        });
    }
    if (operation == "dialog.save" || operation == "dialog.open") {
        const bool save = operation == "dialog.save";
        FileDialogOptions options = file_options(args);
        return later([this, options, save]() -> Result<std::string> {
            TAVRINEL_TRY(auto path,
                         save ? dialogs_.save_file(options) : dialogs_.open_file(options));
            return optional_path(path);
        });
    }
    answer(fail(command + " is not available on this system."));
}

void GtkHostApp::on_window_event(WebViewWindow& window, WindowEvent& event) {
    if (window_event_handler_)
        window_event_handler_(window, event);
    if (event.kind == WindowEventKind::Focused || event.kind == WindowEventKind::Blurred) {
        const char* name = event.kind == WindowEventKind::Focused ? "builtin:window-focused"
                                                                  : "builtin:window-blurred";
        if (window.shows_app_origin())
            (void)window.evaluate_script(emit_call(name, "null"));
    }
}

void GtkHostApp::on_external_link(WebViewWindow& window, std::string url) {
    if (!context_ || !context_->check_builtin)
        return;
    if (!context_->check_builtin(window.label(), "builtin:opener.open_url", url).ok())
        return;
    const Status opened = opener_.open_url(url);
    if (!opened.ok())
        std::cerr << "Failed to open a link: " << opened.error() << "\n";
}

}  // namespace tavrinel::platform::linux_host
