// One entry of the command table: a name, how it runs, its parameters in decoding order and its
// body. Parameters decode one at a time; the first that fails rejects the call unrun.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/json/decode.h"
#include "common/json/value.h"
#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/sync_server_state.h"

namespace tavrinel::shell::commands {

using Reply = nlohmann::ordered_json;

enum class RunMode {
    Inline,   // runs to completion on the main thread inside the invoke handler
    Async,    // runs as a task on the async pool; slow parts go to the blocking pool
    Ordered,  // runs off the main thread, after every earlier Ordered call has finished
};

// What a parameter decodes from: the call's name, its argument object and the platform.
struct CallInput {
    platform::Platform& platform;
    std::string_view command;
    json::Value args;
};

// "command {command} missing required key {key}"
std::string missing_key_message(std::string_view command, std::string_view key);
// "invalid args `{key}` for command `{command}`: {description}"
std::string invalid_args_message(std::string_view command, std::string_view key,
                                 std::string_view description);
// The error of a command that needs a managed state before start-up has registered it.
std::string state_not_managed_message(std::string_view command, std::string_view state);

// The application handle ("app").
struct AppParam {
    using value_type = std::reference_wrapper<platform::Platform>;
    Result<value_type> decode(const CallInput& in) const { return std::ref(in.platform); }
};

// The managed AppState ("state").
struct StateParam {
    using value_type = std::shared_ptr<AppState>;
    Result<value_type> decode(const CallInput& in) const {
        auto state = in.platform.app.states().find<AppState>();
        if (!state)
            return fail(state_not_managed_message(in.command, "AppState"));
        return state;
    }
};

// The managed SyncServerState ("syncState").
struct SyncStateParam {
    using value_type = std::shared_ptr<SyncServerState>;
    Result<value_type> decode(const CallInput& in) const {
        auto state = in.platform.app.states().find<SyncServerState>();
        if (!state)
            return fail(state_not_managed_message(in.command, "SyncServerState"));
        return state;
    }
};

// A key that must be present and convert.
template <json::Decoder D>
struct RequiredArg {
    using value_type = typename D::value_type;
    std::string_view key;
    D decoder;

    Result<value_type> decode(const CallInput& in) const {
        const json::Value* value = in.args.find(key);
        if (value == nullptr)
            return fail(missing_key_message(in.command, key));
        value_type out{};
        Status read = decoder.read(*value, json::TreeFlavor::argument, out);
        if (!read.ok())
            return fail(invalid_args_message(in.command, key, read.error()));
        return out;
    }
};

// A key that may be absent or null, both meaning "not given".
template <json::Decoder D>
struct OptionalArg {
    using value_type = std::optional<typename D::value_type>;
    std::string_view key;
    D decoder;

    Result<value_type> decode(const CallInput& in) const {
        const json::Value* value = in.args.find(key);
        if (value == nullptr || value->is_null())
            return value_type{};
        typename D::value_type out{};
        Status read = decoder.read(*value, json::TreeFlavor::argument, out);
        if (!read.ok())
            return fail(invalid_args_message(in.command, key, read.error()));
        return value_type(std::move(out));
    }
};

inline AppParam app() {
    return {};
}
inline StateParam state() {
    return {};
}
inline SyncStateParam sync_state() {
    return {};
}
template <json::Decoder D>
RequiredArg<D> required(std::string_view key, D decoder) {
    return {key, std::move(decoder)};
}
template <json::Decoder D>
OptionalArg<D> optional(std::string_view key, D decoder) {
    return {key, std::move(decoder)};
}

namespace detail {

// Decodes every parameter in order, stopping at the first failure.
template <class... Params>
Result<std::tuple<typename Params::value_type...>> decode_all(const CallInput& in,
                                                              const std::tuple<Params...>& params) {
    std::tuple<std::optional<typename Params::value_type>...> slots;
    std::optional<Error> error;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                if (error)
                    return;
                auto decoded = std::get<I>(params).decode(in);
                if (!decoded.ok()) {
                    error = std::move(decoded).take_error();
                } else {
                    std::get<I>(slots).emplace(std::move(decoded).value());
                }
            }(),
            ...);
    }
    (std::index_sequence_for<Params...>{});
    if (error)
        return std::move(*error);
    return std::apply(
        [](auto&... slot) {
            return std::tuple<typename Params::value_type...>(std::move(*slot)...);
        },
        slots);
}

}  // namespace detail

struct Command {
    std::string_view name;
    RunMode mode = RunMode::Inline;
    // Decodes the parameters, drops the argument object and runs the body; the reply value or
    // the error text.
    std::function<Result<Reply>(CallInput&)> run;
};

// One table entry: `body` is called with the decoded parameters, in order.
template <class Body, class... Params>
Command command(std::string_view name, RunMode mode, Body body, Params... params) {
    return Command{name, mode,
                   [body = std::move(body), params = std::make_tuple(std::move(params)...)](
                       CallInput& in) -> Result<Reply> {
                       auto decoded = detail::decode_all(in, params);
                       // The body has its decoded copies: a large argument is not held twice.
                       in.args = json::Value();
                       if (!decoded.ok())
                           return std::move(decoded).take_error();
                       return std::apply(body, std::move(decoded).value());
                   }};
}

}  // namespace tavrinel::shell::commands
