// Start-up before the event loop, in its fixed order. The context thread is the only thread
// this program joins; the host owns the loop after that.
#include "shell/run.h"

#include <exception>

#include <cstdio>

#include "common/stderr_log.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/desktop_runtime_state.h"
#include "shell/launch_at_sign_in.h"
#include "shell/window/shell_events.h"

namespace tavrinel::shell {
namespace {

// The factory's result, or the message of what it threw.
Result<std::unique_ptr<platform::AppContext>> build_context(const ContextFactory& factory) {
    try {
        return factory();
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail("unknown error");
    }
}

}  // namespace

Result<std::unique_ptr<platform::AppContext>> build_context_on_large_stack(
    platform::SystemIo& system, const ContextFactory& factory) {
    Result<std::unique_ptr<platform::AppContext>> result = fail(kContextThreadError);
    Status ran = system.run_on_new_thread(kContextThreadStackBytes,
                                          [&factory, &result] { result = build_context(factory); });
    if (!ran)
        return fail(kContextThreadError);
    return result;
}

int run(platform::Platform& platform, const ContextFactory& factory, SetupHooks hooks) {
    // 1. How this launch came about.
    platform.app.states().manage(std::make_shared<StartupLaunch>(
        StartupLaunch{detect_startup_task_launch(platform.packaged_startup)}));
    // 2. The runtime state with the default settings.
    platform.app.states().manage(std::make_shared<DesktopRuntimeState>());

    // 3. One instance: a later launch hands over its arguments and ends here.
    auto first = platform.single_instance.claim(
        [&platform](const std::vector<std::string>& args, const std::string& working_dir) {
            window::on_second_instance(platform, args, working_dir);
        });
    if (!first.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to set up the single-instance guard: " + first.error());
        return 1;
    }
    if (!*first) {
        std::fputs(kHandedOverLine, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return 0;
    }

    // 4. Setup hook (below), window events and the command dispatcher.
    platform.app.set_window_event_handler(
        [&platform](platform::Window& event_window, platform::WindowEvent& event) {
            window::on_window_event(platform, event_window, event);
        });
    auto table = std::make_shared<const std::vector<commands::Command>>(commands::command_table());
    platform.app.set_invoke_handler([&platform, table](platform::InvokeRequest request) {
        commands::dispatch_invoke(platform, *table, std::move(request));
    });

    // 5. The application context, on a thread with an 8 MiB stack.
    auto context = build_context_on_large_stack(platform.system_io, factory);
    if (!context.ok()) {
        if (context.error() == kContextThreadError) {
            write_stderr_line(platform.system_io, context.error());
            return 1;
        }
        write_stderr_line(platform.system_io,
                          "The generated context failed during creation: " + context.error());
        return kContextFailedExitCode;
    }

    // 6. The event loop, on this (main) thread, until the program exits.
    return platform.app.run(std::move(context).value(), [&platform, hooks = std::move(hooks)] {
        return setup_app(platform, hooks);
    });
}

}  // namespace tavrinel::shell
