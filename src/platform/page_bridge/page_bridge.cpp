// Calls from the page arrive as posted texts; built-in operations pass the gate, the rest go to
// the invoke handler; answers and events go back as scripts, to app-origin pages only.
#include "platform/page_bridge/page_bridge.h"

#include "common/stderr_log.h"
#include "platform/page_bridge/app_origin.h"
#include "platform/page_bridge/page_call.h"
#include "platform/page_bridge/page_scripts.h"

namespace tavrinel::platform::page_bridge {
namespace {

// Followed links are checked under this command name, so they share the gate's scope with
// "builtin:opener.open_url" calls.
constexpr std::string_view kOpenUrl = "builtin:opener.open_url";

// Checks the address the window shows now, not the one the call came from, so a page that
// navigated away gets no answer.
bool shows_app_origin(const Window& window) {
    return is_app_origin_uri(window.page_uri());
}

InvokeOutcome outcome_of(const BuiltinReply& reply) {
    // On success the payload is the reply's JSON text; on failure it is the error text, with ok
    // false.
    return reply.ok() ? InvokeOutcome{true, *reply} : InvokeOutcome{false, reply.error()};
}

}  // namespace

// One answer on its way to the page: `sent` bytes of its payload have been handed over.
struct PageBridge::Answer {
    std::string label;
    long long id = 0;
    InvokeOutcome outcome;
    // Byte offset into outcome.payload of the next piece to send.
    std::size_t sent = 0;
};

PageBridge::PageBridge(BridgeLoop loop, Dialogs& dialogs, Opener& opener, SystemIo& io)
    : loop_(std::move(loop)), builtins_(dialogs, opener), opener_(opener), io_(io) {}

// Queued tasks hold only weak pointers to alive_; once this member is destroyed they expire, and
// every task returns without touching the bridge.
PageBridge::~PageBridge() {
    *alive_ = false;
}

Window* PageBridge::window(std::string_view label) const {
    // The first attached window with the label wins; nullptr when none has it.
    for (Window* window : windows_) {
        if (window->label() == label)
            return window;
    }
    return nullptr;
}

void PageBridge::receive(Window& window, std::string_view page_uri, std::string_view message_json) {
    if (!is_app_origin_uri(page_uri))
        return;
    // Parts are tried first, because a part also has an integer id and would otherwise be served
    // as a call without a command.
    if (std::optional<CallPart> part = parse_call_part(message_json)) {
        collect(window, *part);
        return;
    }
    std::optional<PageCall> call = parse_page_call(message_json);
    if (call)
        serve(window, std::move(*call));
}

void PageBridge::collect(Window& window, const CallPart& part) {
    // The key includes the window label because call ids are counted per page.
    const auto key = std::make_pair(window.label(), part.id);
    std::string& text = parts_[key];
    // A first part starts the call afresh: what a page left unfinished before it was reloaded
    // (its ids start again) is dropped.
    if (part.first)
        text.clear();
    text += part.text;
    if (!part.last) {
        (void)window.evaluate_script(part_taken_call(part.id));
        return;
    }
    // The entry is erased before the read, so a reused id starts with empty text.
    std::string whole = std::move(text);
    parts_.erase(key);
    // Read on a worker, then served on the main thread as if it had come in one message.
    const Status started = loop_.work([this, post = loop_.post, alive = std::weak_ptr<bool>(alive_),
                                       label = key.first, whole = std::move(whole)]() mutable {
        std::optional<PageCall> call = read_assembled_call(whole);
        std::string().swap(whole);
        if (!call)
            return;
        post([this, alive, label, call = std::move(*call)]() mutable {
            if (!alive.lock())
                return;
            // The window is looked up again by label, because it may no longer show an app-origin
            // page once the read is done.
            Window* target = this->window(label);
            if (target != nullptr && shows_app_origin(*target))
                serve(*target, std::move(call));
        });
    });
    // When no worker can run, the call is answered with the host's error text.
    if (!started.ok())
        settle(key.first, key.second, {false, started.error()});
}

void PageBridge::serve(Window& window, PageCall call) {
    const std::string label = window.label();
    const long long id = call.id;
    if (!call.command) {
        settle(label, id, {false, std::string(kNoCommandMessage)});
        return;
    }
    const std::string& command = *call.command;
    if (command.starts_with(kBuiltinPrefix)) {
        // Every built-in hands the gate a url, which is empty when the call has none.
        const std::string url = string_arg(call.args, "url").value_or("");
        // With no gate, every built-in is refused, e.g. "builtin:app.version not allowed: no
        // permissions are configured".
        const Status allowed =
            settings_.check_builtin
                ? settings_.check_builtin(label, command, url)
                : Status(fail(command + " not allowed: no permissions are configured"));
        if (!allowed.ok()) {
            settle(label, id, {false, allowed.error()});
            return;
        }
        run_builtin(window, command, call.args, id);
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
        auto answer = std::make_shared<Answer>(Answer{label, id, std::move(outcome), 0});
        post([this, alive, answer] {
            if (alive.lock())
                settle_on_main(answer);
        });
    });
    // A call assembled from parts already has its args as text made on the worker; otherwise they
    // are serialized here, and the parsed tree is then released.
    std::string args_json = call.args_json ? std::move(*call.args_json) : json_text(call.args);
    call.args = nlohmann::json();
    invoke_handler_(InvokeRequest{command, std::move(args_json), std::move(responder)});
}

void PageBridge::run_builtin(Window& window, const std::string& command, const nlohmann::json& args,
                             long long id) {
    const std::string label = window.label();
    BuiltinRun run =
        builtins_.run(window, command, args, settings_.product_name, settings_.version);
    // Even an immediate reply goes through settle, so it reaches the page by the same path as
    // later ones.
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
    auto answer = std::make_shared<Answer>(Answer{std::move(label), id, std::move(outcome), 0});
    // Runs at once when called on the main thread, else queued there.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_), answer] {
        if (alive.lock())
            settle_on_main(answer);
    });
}

void PageBridge::settle_on_main(const std::shared_ptr<Answer>& answer) {
    Window* target = window(answer->label);
    // If the window is gone or off the app origin, the answer is dropped, together with any parts
    // not yet sent.
    if (target == nullptr || !shows_app_origin(*target))
        return;
    const std::string_view payload = answer->outcome.payload;
    // With a payload of 2.5 parts, two settlePart calls are sent and then one settle with the
    // rest; only that last call carries the ok flag.
    const std::size_t end = part_end(payload, answer->sent);
    if (end == payload.size()) {
        (void)target->evaluate_script(
            settle_call(answer->id, answer->outcome.ok, payload.substr(answer->sent)));
        return;
    }
    (void)target->evaluate_script(
        settle_part_call(answer->id, payload.substr(answer->sent, end - answer->sent)));
    answer->sent = end;
    // Each further piece waits one main-loop step.
    loop_.defer([this, alive = std::weak_ptr<bool>(alive_), answer] {
        if (alive.lock())
            settle_on_main(answer);
    });
}

void PageBridge::emit(std::string_view event, std::string payload_json) {
    // The event and payload are copied, because the posted task may run after the caller's strings
    // are gone.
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
    // Other window events are ignored.
    if (kind != WindowEventKind::Focused && kind != WindowEventKind::Blurred)
        return;
    const char* name =
        kind == WindowEventKind::Focused ? "builtin:window-focused" : "builtin:window-blurred";
    // The event goes only to this window, with a null payload.
    if (shows_app_origin(window))
        (void)window.evaluate_script(emit_call(name, "null"));
}

void PageBridge::open_external_link(Window& window, const std::string& url) {
    // Without a gate, or when the gate refuses, the link is dropped and the page is not told.
    if (!settings_.check_builtin)
        return;
    if (!settings_.check_builtin(window.label(), kOpenUrl, url).ok())
        return;
    const Status opened = opener_.open_url(url);
    // Failure is only logged to standard error.
    if (!opened.ok())
        write_stderr_line(io_, "Failed to open a link: " + opened.error());
}

}  // namespace tavrinel::platform::page_bridge
