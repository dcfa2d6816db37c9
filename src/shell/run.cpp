// Start-up before the event loop, in its fixed order. The context thread is the only thread
// this program joins; the host owns the loop after that.
#include "shell/run.h"

#include <pthread.h>

#include <cstdio>

#include "common/stderr_log.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/desktop_runtime_state.h"
#include "shell/launch_at_sign_in.h"

namespace tavrinel::shell {
namespace {

struct ContextJob {
    const ContextFactory* factory;
    std::optional<Result<std::unique_ptr<platform::AppContext>>> result;
};

void* run_context_job(void* raw) {
    auto* job = static_cast<ContextJob*>(raw);
    try {
        job->result.emplace((*job->factory)());
    } catch (const std::exception& error) {
        job->result.emplace(fail(error.what()));
    } catch (...) {
        job->result.emplace(fail("unknown error"));
    }
    return nullptr;
}

}  // namespace

Result<std::unique_ptr<platform::AppContext>> build_context_on_large_stack(
    const ContextFactory& factory) {
    constexpr const char* kThreadError = "unable to create thread with 8MiB stack";
    ContextJob job{&factory, std::nullopt};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return fail(kThreadError);
    pthread_t thread;
    bool started = pthread_attr_setstacksize(&attributes, kContextThreadStackBytes) == 0 &&
                   pthread_create(&thread, &attributes, run_context_job, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        return fail(kThreadError);
    pthread_join(thread, nullptr);
    return std::move(*job.result);
}

int run(platform::Platform& platform, const ContextFactory& factory, SetupHooks hooks) {
    // 1. How this launch came about.
    platform.app.states().manage(std::make_shared<StartupLaunch>(
        StartupLaunch{detect_startup_task_launch(platform.packaged_startup)}));
    // 2. The runtime state with the default settings.
    platform.app.states().manage(std::make_shared<DesktopRuntimeState>());

    // 3. One instance: a later launch hands over its arguments and ends here.
    auto first = platform.single_instance.claim(
        hooks.on_second_instance
            ? hooks.on_second_instance
            : platform::SecondInstanceHandler([](const auto&, const auto&) {}));
    if (!first.ok()) {
        write_stderr_line("Failed to set up the single-instance guard: " + first.error());
        return 1;
    }
    if (!*first) {
        std::fputs(kHandedOverLine, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return 0;
    }

    // 4. Setup hook (below), window events and the command dispatcher.
    if (hooks.on_window_event)
        platform.app.set_window_event_handler(hooks.on_window_event);
    std::vector<commands::Command> all_commands = commands::command_table();
    all_commands.insert(all_commands.end(), hooks.extra_commands.begin(),
                        hooks.extra_commands.end());
    auto table = std::make_shared<const std::vector<commands::Command>>(std::move(all_commands));
    platform.app.set_invoke_handler([&platform, table](platform::InvokeRequest request) {
        commands::dispatch_invoke(platform, *table, std::move(request));
    });

    // 5. The application context, on a thread with an 8 MiB stack.
    auto context = build_context_on_large_stack(factory);
    if (!context.ok()) {
        if (context.error() == "unable to create thread with 8MiB stack") {
            write_stderr_line(context.error());
            return 1;
        }
        write_stderr_line("The generated context failed during creation: " + context.error());
        return kContextFailedExitCode;
    }

    // 6. The event loop, on this (main) thread, until the program exits.
    return platform.app.run(std::move(context).value(), [&platform, hooks = std::move(hooks)] {
        return setup_app(platform, hooks);
    });
}

}  // namespace tavrinel::shell
