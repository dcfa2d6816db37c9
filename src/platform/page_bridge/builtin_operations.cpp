// One table of operations, name to handler. Each reads its arguments leniently (missing strings
// become empty or the default) and answers with JSON; an operation the gate granted but that is
// not in the table is refused.
#include "platform/page_bridge/builtin_operations.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/page_bridge/page_call.h"

namespace tavrinel::platform::page_bridge {
namespace {

using nlohmann::json;

// Only the exact, case-sensitive strings "warning" and "error" pick another kind, so a missing,
// non-string or differently cased "kind" such as "Warning" gives Info.
DialogKind dialog_kind(const json& args) {
    const std::string kind = string_arg(args, "kind").value_or("info");
    if (kind == "warning")
        return DialogKind::Warning;
    if (kind == "error")
        return DialogKind::Error;
    return DialogKind::Info;
}

// A title or defaultPath that is missing or not a string stays unset, and "directory" is set only
// by the boolean true, so "true" or 1 leaves it false.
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
            // Each element of "filters" adds one filter even when it is not an object; that filter
            // then has an empty name and no extensions.
            for (const json& filter : *filters) {
                FileFilter wanted;
                wanted.name = string_arg(filter, "name").value_or("");
                // find is called only on objects; for any other element the iterator is set to end
                // so the check below fails.
                auto extensions = filter.is_object() ? filter.find("extensions") : filter.end();
                if (filter.is_object() && extensions != filter.end() && extensions->is_array()) {
                    for (const json& extension : *extensions) {
                        // Non-string extensions are skipped, so ["png", 3] keeps only "png".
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

// A chosen path is escaped and quoted by json_text; a cancelled dialog answers the literal null.
std::string optional_path(const std::optional<std::string>& path) {
    return path ? json_text(json(*path)) : "null";
}

BuiltinRun now(BuiltinReply reply) {
    return BuiltinRun{std::move(reply), {}};
}

// Success answers JSON null, and a failed status becomes an error reply carrying its text.
BuiltinRun now_status(const Status& status) {
    return now(status.ok() ? BuiltinReply(std::string("null"))
                           : BuiltinReply(fail(status.error())));
}

// With `now` empty, run_builtin in the bridge hands `body` to the loop's defer instead of
// answering at once.
BuiltinRun later(std::function<BuiltinReply()> body) {
    return BuiltinRun{std::nullopt, std::move(body)};
}

// What an operation's handler works with.
struct BuiltinCall {
    // These members refer to the caller's frame or to the BuiltinOperations object, so they hold
    // only while the handler runs; deferred bodies copy the title and message and keep just a
    // Dialogs pointer.
    Window& window;
    const json& args;
    const std::string& title;
    const std::string& version;
    Dialogs& dialogs;
    Opener& opener;
    EventListeners& listeners;
};

std::string message_arg(const json& args) {
    return string_arg(args, "message").value_or("");
}

BuiltinRun event_listen(const BuiltinCall& call) {
    const auto event = string_arg(call.args, "event");
    if (!event)
        return now(fail("builtin:event.listen needs an event name."));
    // The reply is the id as a bare JSON number; ids are shared across event names, so listening
    // to "a" and then "b" answers 1 and then 2.
    return now(std::to_string(call.listeners.listen(*event)));
}

BuiltinRun event_unlisten(const BuiltinCall& call) {
    const json& args = call.args;
    const auto event = string_arg(args, "event");
    // An unlisten always answers null, also when the event or id is missing or unknown; an id sent
    // as 3.0 is not an integer, so nothing is removed.
    if (event && args.contains("id") && args["id"].is_number_integer())
        call.listeners.unlisten(*event, args["id"].get<long long>());
    return now(std::string("null"));
}

BuiltinRun app_version(const BuiltinCall& call) {
    return now(json_text(json(call.version)));
}

BuiltinRun window_is_visible(const BuiltinCall& call) {
    auto visible = call.window.is_visible();
    // The boolean becomes the JSON literal true or false, and a failed query becomes an error
    // reply.
    return now(visible.ok() ? BuiltinReply(visible.value() ? "true" : "false")
                            : BuiltinReply(fail(visible.error())));
}

BuiltinRun window_hide(const BuiltinCall& call) {
    return now_status(call.window.hide());
}

BuiltinRun window_start_dragging(const BuiltinCall& call) {
    return now_status(call.window.start_dragging());
}

BuiltinRun window_toggle_maximize(const BuiltinCall& call) {
    return now_status(call.window.toggle_maximize());
}

BuiltinRun opener_open_url(const BuiltinCall& call) {
    const auto url = string_arg(call.args, "url");
    // A missing or non-string url is refused before the opener is reached.
    if (!url)
        return now(fail("builtin:opener.open_url needs a url."));
    return now_status(call.opener.open_url(*url));
}

BuiltinRun opener_reveal_item_in_dir(const BuiltinCall& call) {
    const auto path = string_arg(call.args, "path");
    if (!path)
        return now(fail("builtin:opener.reveal_item_in_dir needs a path."));
    return now_status(call.opener.reveal_item_in_dir(*path));
}

BuiltinRun dialog_message(const BuiltinCall& call) {
    Dialogs* dialogs = &call.dialogs;
    // The kind is read now, while `call.args` is still valid, and the dialog itself opens only
    // when the bridge later runs the body.
    const DialogKind kind = dialog_kind(call.args);
    return later(
        [dialogs, title = call.title, message = message_arg(call.args), kind]() -> BuiltinReply {
            TAVRINEL_CHECK(dialogs->message(title, message, kind));
            return std::string("null");
        });
}

BuiltinRun dialog_ask(const BuiltinCall& call) {
    Dialogs* dialogs = &call.dialogs;
    const DialogKind kind = dialog_kind(call.args);
    // A label that is missing or not a string stays none and is captured by value with the rest.
    const QuestionLabels labels{string_arg(call.args, "okLabel"),
                                string_arg(call.args, "cancelLabel")};
    return later([dialogs, title = call.title, message = message_arg(call.args), kind,
                  labels]() -> BuiltinReply {
        TAVRINEL_TRY(bool yes, dialogs->ask(title, message, kind, labels));
        return std::string(yes ? "true" : "false");
    });
}

BuiltinRun dialog_confirm(const BuiltinCall& call) {
    Dialogs* dialogs = &call.dialogs;
    // Unlike message and ask, confirm reads no "kind" from the arguments.
    return later([dialogs, title = call.title, message = message_arg(call.args)]() -> BuiltinReply {
        TAVRINEL_TRY(bool yes, dialogs->confirm(title, message));
        return std::string(yes ? "true" : "false");
    });
}

BuiltinRun dialog_save(const BuiltinCall& call) {
    Dialogs* dialogs = &call.dialogs;
    // The options are built before deferring, so the body uses no reference into the call's
    // arguments.
    return later([dialogs, options = file_options(call.args)]() -> BuiltinReply {
        TAVRINEL_TRY(auto path, dialogs->save_file(options));
        return optional_path(path);
    });
}

BuiltinRun dialog_open(const BuiltinCall& call) {
    Dialogs* dialogs = &call.dialogs;
    return later([dialogs, options = file_options(call.args)]() -> BuiltinReply {
        TAVRINEL_TRY(auto path, dialogs->open_file(options));
        return optional_path(path);
    });
}

struct BuiltinOperation {
    std::string_view name;
    BuiltinRun (*run)(const BuiltinCall& call);
};

// Every operation built here, by its name after the prefix.
constexpr std::array<BuiltinOperation, 14> kOperations = {{
    {"event.listen", event_listen},
    {"event.unlisten", event_unlisten},
    {"app.version", app_version},
    {"window.is_visible", window_is_visible},
    {"window.hide", window_hide},
    {"window.start_dragging", window_start_dragging},
    {"window.toggle_maximize", window_toggle_maximize},
    {"opener.open_url", opener_open_url},
    {"opener.reveal_item_in_dir", opener_reveal_item_in_dir},
    {"dialog.message", dialog_message},
    {"dialog.ask", dialog_ask},
    {"dialog.confirm", dialog_confirm},
    {"dialog.save", dialog_save},
    {"dialog.open", dialog_open},
}};

}  // namespace

BuiltinRun BuiltinOperations::run(Window& window, const std::string& command, const json& args,
                                  const std::string& default_title, const std::string& version) {
    // The bridge calls this only for commands that start with the prefix, so "builtin:dialog.ask"
    // becomes "dialog.ask".
    const std::string_view operation = std::string_view(command).substr(kBuiltinPrefix.size());
    // A linear, exact-match search over the table.
    const auto found =
        std::find_if(kOperations.begin(), kOperations.end(),
                     [&](const BuiltinOperation& entry) { return entry.name == operation; });
    // An operation the gate allowed but the table lacks, such as "builtin:window.close", answers
    // "builtin:window.close is not available on this system."
    if (found == kOperations.end())
        return now(fail(command + " is not available on this system."));
    // The args' "title" is used when it is a string, else the default title; `title` must stay
    // alive through the call below because BuiltinCall holds a reference to it.
    const std::string title = string_arg(args, "title").value_or(default_title);
    return found->run(BuiltinCall{window, args, title, version, dialogs_, opener_, listeners_});
}

}  // namespace tavrinel::platform::page_bridge
