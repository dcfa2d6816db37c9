// Dispatching: exact-name lookup, argument parsing, inline or async execution, one answer.
// A body that throws leaves the call to its responder, which then rejects it once.
#include "shell/commands/dispatcher.h"

#include <exception>
#include <memory>
#include <utility>

#include "shell/commands/ordered_tasks.h"

namespace tavrinel::shell::commands {
namespace {

constexpr const char* kCommandFailedMessage = "The command failed: ";

const Command* find_command(std::span<const Command> table, std::string_view name) {
    for (const Command& entry : table) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Parses the argument object; anything but an object counts as an object without keys.
Result<json::Value> parse_args(std::string_view command, std::string_view args_json) {
    if (args_json.empty())
        return json::Value::object({});
    auto parsed = json::parse_value(args_json);
    if (!parsed.ok()) {
        return fail("invalid args for command `" + std::string(command) + "`: " + parsed.error());
    }
    return std::move(parsed).value();
}

void answer(platform::InvokeResponder& responder, Result<Reply> reply) {
    if (reply.ok()) {
        responder.resolve(reply.value().dump());
    } else {
        responder.reject(reply.error());
    }
}

// The argument text is dropped once parsed: a large argument is not held twice by the body.
void run_command(platform::Platform& platform, const Command& entry, const std::string& command,
                 std::string args_json, platform::InvokeResponder& responder) {
    auto args = parse_args(command, args_json);
    std::string().swap(args_json);
    if (!args.ok()) {
        responder.reject(args.error());
        return;
    }
    CallInput input{platform, command, std::move(args).value()};
    try {
        answer(responder, entry.run(input));
    } catch (const std::exception& error) {
        responder.reject(kCommandFailedMessage + std::string(error.what()));
    } catch (...) {
        responder.reject(kCommandFailedMessage + std::string("unknown error"));
    }
}

}  // namespace

std::string command_not_found_message(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

void dispatch_invoke(platform::Platform& platform, std::span<const Command> table,
                     platform::InvokeRequest request) {
    const Command* entry = find_command(table, request.command);
    if (entry == nullptr) {
        request.responder.reject(command_not_found_message(request.command));
        return;
    }
    auto call = std::make_shared<platform::InvokeRequest>(std::move(request));
    auto task = [&platform, entry, call] {
        run_command(platform, *entry, call->command, std::move(call->args_json), call->responder);
    };
    Status started = ok_status();
    switch (entry->mode) {
        case RunMode::Inline:
            started = platform.app.post_to_main(std::move(task));
            break;
        case RunMode::Async:
            started = platform.app.spawn_async(std::move(task));
            break;
        case RunMode::Ordered:
            started = ordered_tasks(platform.app)->queue(platform.app, std::move(task));
            break;
    }
    if (!started.ok())
        call->responder.reject(started.error());
}

}  // namespace tavrinel::shell::commands
