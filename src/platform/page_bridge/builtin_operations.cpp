// Each operation reads its arguments leniently (missing strings become empty or the default)
// and answers with JSON; an operation the gate granted but that is not built here is refused.
#include "platform/page_bridge/builtin_operations.h"

#include "platform/page_bridge/page_call.h"

namespace tavrinel::platform::page_bridge {
namespace {

using nlohmann::json;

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
    return path ? json_text(json(*path)) : "null";
}

BuiltinRun now(BuiltinReply reply) {
    return BuiltinRun{std::move(reply), {}};
}

BuiltinRun now_status(const Status& status) {
    return now(status.ok() ? BuiltinReply(std::string("null"))
                           : BuiltinReply(fail(status.error())));
}

BuiltinRun later(std::function<BuiltinReply()> body) {
    return BuiltinRun{std::nullopt, std::move(body)};
}

}  // namespace

BuiltinRun BuiltinOperations::run(Window& window, const std::string& command, const json& args,
                                  const std::string& default_title, const std::string& version) {
    const std::string operation = command.substr(kBuiltinPrefix.size());
    const std::string title = string_arg(args, "title").value_or(default_title);

    if (operation == "event.listen") {
        const auto event = string_arg(args, "event");
        if (!event)
            return now(fail("builtin:event.listen needs an event name."));
        return now(std::to_string(listeners_.listen(*event)));
    }
    if (operation == "event.unlisten") {
        const auto event = string_arg(args, "event");
        if (event && args.contains("id") && args["id"].is_number_integer())
            listeners_.unlisten(*event, args["id"].get<long long>());
        return now(std::string("null"));
    }
    if (operation == "app.version")
        return now(json_text(json(version)));
    if (operation == "window.is_visible") {
        auto visible = window.is_visible();
        return now(visible.ok() ? BuiltinReply(visible.value() ? "true" : "false")
                                : BuiltinReply(fail(visible.error())));
    }
    if (operation == "window.hide")
        return now_status(window.hide());
    if (operation == "window.start_dragging")
        return now_status(window.start_dragging());
    if (operation == "window.toggle_maximize")
        return now_status(window.toggle_maximize());
    if (operation == "opener.open_url") {
        const auto url = string_arg(args, "url");
        if (!url)
            return now(fail("builtin:opener.open_url needs a url."));
        return now_status(opener_.open_url(*url));
    }
    if (operation == "opener.reveal_item_in_dir") {
        const auto path = string_arg(args, "path");
        if (!path)
            return now(fail("builtin:opener.reveal_item_in_dir needs a path."));
        return now_status(opener_.reveal_item_in_dir(*path));
    }

    const std::string message = string_arg(args, "message").value_or("");
    if (operation == "dialog.message") {
        const DialogKind kind = dialog_kind(args);
        return later([this, title, message, kind]() -> BuiltinReply {
            TAVRINEL_CHECK(dialogs_.message(title, message, kind));
            return std::string("null");
        });
    }
    if (operation == "dialog.ask" || operation == "dialog.confirm") {
        const bool ask = operation == "dialog.ask";
        const DialogKind kind = dialog_kind(args);
        const QuestionLabels labels{string_arg(args, "okLabel"), string_arg(args, "cancelLabel")};
        return later([this, title, message, kind, ask, labels]() -> BuiltinReply {
            TAVRINEL_TRY(bool yes, ask ? dialogs_.ask(title, message, kind, labels)
                                       : dialogs_.confirm(title, message));
            return std::string(yes ? "true" : "false");
        });
    }
    if (operation == "dialog.save" || operation == "dialog.open") {
        const bool save = operation == "dialog.save";
        FileDialogOptions options = file_options(args);
        return later([this, options, save]() -> BuiltinReply {
            TAVRINEL_TRY(auto path,
                         save ? dialogs_.save_file(options) : dialogs_.open_file(options));
            return optional_path(path);
        });
    }
    return now(fail(command + " is not available on this system."));
}

}  // namespace tavrinel::platform::page_bridge
