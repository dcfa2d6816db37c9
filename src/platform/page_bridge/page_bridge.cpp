// Calls from the page arrive as posted texts; built-in operations pass the gate, the rest go to
// the invoke handler; answers and events go back as scripts, to app-origin pages only.
#include "platform/page_bridge/page_bridge.h"

#include "common/stderr_log.h"
#include "platform/page_bridge/app_origin.h"
#include "platform/page_bridge/page_call.h"
#include "platform/page_bridge/page_scripts.h"

namespace tavrinel::platform::page_bridge {
namespace {

constexpr std::string_view kOpenUrl = "builtin:opener.open_url";

bool shows_app_origin(const Window& window) {
    return is_app_origin_uri(window.page_uri());
}

InvokeOutcome outcome_of(const BuiltinReply& reply) {
    return reply.ok() ? InvokeOutcome{true, *reply} : InvokeOutcome{false, reply.error()};
}

}  // namespace

PageBridge::PageBridge(BridgeLoop loop, Dialogs& dialogs, Opener& opener, SystemIo& io)
    : loop_(std::move(loop)), builtins_(dialogs, opener), opener_(opener), io_(io) {}

PageBridge::~PageBridge() {
    *alive_ = false;
}

Window* PageBridge::window(std::string_view label) const {
    for (Window* window : windows_) {
        if (window->label() == label)
            return window;
    }
    return nullptr;
}

void PageBridge::receive(Window& window, std::string_view page_uri, std::string_view message_json) {
    if (!is_app_origin_uri(page_uri))
        return;
    std::optional<PageCall> call = parse_page_call(message_json);
    if (!call)
        return;
    const std::string label = window.label();
    const long long id = call->id;
    if (!call->command) {
        settle(label, id, {false, std::string(kNoCommandMessage)});
        return;
    }
    const std::string& command = *call->command;
    if (command.starts_with(kBuiltinPrefix)) {
        const std::string url = string_arg(call->args, "url").value_or("");
        const Status allowed =
            settings_.check_builtin
                ? settings_.check_builtin(label, command, url)
                : Status(fail(command + " not allowed: no permissions are configured"));
        if (!allowed.ok()) {
            settle(label, id, {false, allowed.error()});
            return;
        }
        run_builtin(window, command, call->args, id);
        return;
    }
    if (!invoke_handler_) {
        settle(label, id, {false, "No command handler is installed."});
        return;
    }
    // Answered from any thread, possibly after the bridge is gone: only the loop is touched
    // before the check.
    InvokeResponder responder([this, post = loop_.post, alive = std::weak_ptr<bool>(alive_), label,
                               id](InvokeOutcome outcome) {
        post([this, alive, label, id, outcome = std::move(outcome)] {
            if (alive.lock())
                settle_on_main(label, id, outcome);
        });
    });
    invoke_handler_(InvokeRequest{command, json_text(call->args), std::move(responder)});
}

void PageBridge::run_builtin(Window& window, const std::string& command, const nlohmann::json& args,
                             long long id) {
    const std::string label = window.label();
    BuiltinRun run =
        builtins_.run(window, command, args, settings_.product_name, settings_.version);
    if (run.now) {
        settle(label, id, outcome_of(*run.now));
        return;
    }
    loop_.defer(
        [this, alive = std::weak_ptr<bool>(alive_), label, id, body = std::move(run.later)] {
            if (!alive.lock())
                return;
            const BuiltinReply reply = body();
            settle(label, id, outcome_of(reply));
        });
}

void PageBridge::settle(std::string label, long long id, InvokeOutcome outcome) {
    loop_.post([this, alive = std::weak_ptr<bool>(alive_), label = std::move(label), id,
                outcome = std::move(outcome)] {
        if (alive.lock())
            settle_on_main(label, id, outcome);
    });
}

void PageBridge::settle_on_main(const std::string& label, long long id,
                                const InvokeOutcome& outcome) {
    Window* target = window(label);
    if (target == nullptr || !shows_app_origin(*target))
        return;
    (void)target->evaluate_script(settle_call(id, outcome.ok, outcome.payload));
}

void PageBridge::emit(std::string_view event, std::string payload_json) {
    loop_.post([this, alive = std::weak_ptr<bool>(alive_), event = std::string(event),
                payload = std::move(payload_json)] {
        if (!alive.lock())
            return;
        const std::string script = emit_call(event, payload);
        for (Window* window : windows_) {
            if (shows_app_origin(*window))
                (void)window->evaluate_script(script);
        }
    });
}

void PageBridge::window_event(Window& window, WindowEventKind kind) {
    if (kind != WindowEventKind::Focused && kind != WindowEventKind::Blurred)
        return;
    const char* name =
        kind == WindowEventKind::Focused ? "builtin:window-focused" : "builtin:window-blurred";
    if (shows_app_origin(window))
        (void)window.evaluate_script(emit_call(name, "null"));
}

void PageBridge::open_external_link(Window& window, const std::string& url) {
    if (!settings_.check_builtin)
        return;
    if (!settings_.check_builtin(window.label(), kOpenUrl, url).ok())
        return;
    const Status opened = opener_.open_url(url);
    if (!opened.ok())
        write_stderr_line(io_, "Failed to open a link: " + opened.error());
}

}  // namespace tavrinel::platform::page_bridge
