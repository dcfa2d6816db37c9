// The program's entry: builds the Linux backend, hands the platform bundle and the application
// context to the shell's run, and ends the process with run's exit code.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/embedded_web_assets.h"
#include "composition/host_context_from_app.h"
#include "platform/linux/linux_backend.h"
#include "shell/capture_hooks.h"
#include "shell/history_hooks.h"
#include "shell/run.h"
#include "shell/window/window_hooks.h"

namespace {

using tavrinel::Result;

// The scan starts at 1 so that the program path in args[0] is never matched as a flag.
bool has_argument(const std::vector<std::string>& args, const std::string& wanted) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == wanted)
            return true;
    }
    return false;
}

tavrinel::platform::RgbaImage tray_image(const tavrinel::app::WindowIcon& icon) {
    // The icon's RGBA bytes are copied into the platform's image type, keeping width and height.
    return {icon.width, icon.height, {icon.rgba.begin(), icon.rgba.end()}};
}

}  // namespace

int main(int argc, char** argv) {
    namespace app = tavrinel::app;
    namespace linux_host = tavrinel::platform::linux_host;
    const std::vector<std::string> args(argv, argv + argc);

    // Automation mode is on when "--automation" appears anywhere after the program path.
    auto backend = linux_host::LinuxBackend::create(linux_host::BackendOptions{
        .identifier = std::string(app::kAppIdentifier),
        .product_name = std::string(app::kProductName),
        .command_line = args,
        .automation = has_argument(args, "--automation"),
    });
    // If the backend cannot be created, its error text is printed and the process exits with 1
    // before any hooks are installed.
    if (!backend.ok()) {
        std::cerr << "Tavrinel cannot start: " << backend.error() << "\n";
        return 1;
    }
    tavrinel::platform::Platform& platform = (*backend)->platform();

    // Window, capture and history hooks are all added to one SetupHooks, which is then moved into
    // run.
    tavrinel::shell::SetupHooks hooks;
    tavrinel::shell::window::install_window_hooks(hooks);
    tavrinel::shell::install_capture_hooks(hooks);
    tavrinel::shell::install_history_hooks(hooks);
    // A generated context is built here only to take the default window icon for the tray. The
    // factory below builds its own context.
    hooks.tray_image =
        tray_image(app::create_generated_context(app::embedded_web_assets()).default_window_icon);

    // The factory defers building the AppContext until run asks for it, and returns it as an owned
    // pointer.
    const tavrinel::shell::ContextFactory factory =
        []() -> Result<std::unique_ptr<tavrinel::platform::AppContext>> {
        const app::GeneratedContext context =
            app::create_generated_context(app::embedded_web_assets());
        return std::unique_ptr<tavrinel::platform::AppContext>(
            tavrinel::composition::host_context_from_app(context));
    };
    const int code = tavrinel::shell::run(platform, factory, std::move(hooks));

    // Detached threads live to the end of the process: leave without static destructors.
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit neither flushes stdio buffers nor runs atexit handlers, which is why stdout and stderr
    // are flushed just before it.
    _exit(code);
}
