// The floor of the resident benchmark: the program's own host, web context and window "main",
// hidden, with an empty page of the app origin in place of the interface; with
// "--focused-field", shown, on a page of one focused text field. Ends on SIGTERM.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_config.h"
#include "app/embedded_web_assets.h"
#include "composition/host_context_from_app.h"
#include "platform/linux/linux_backend.h"

namespace {

constexpr const char* kEmptyPage =
    "<!doctype html><html lang=\"en\"><title>Tavrinel</title></html>";
constexpr const char* kFocusedFieldPage =
    "<!doctype html><html lang=\"en\"><title>Tavrinel</title><input autofocus></html>";

}  // namespace

int main(int argc, char** argv) {
    namespace app = tavrinel::app;
    namespace linux_host = tavrinel::platform::linux_host;
    auto backend = linux_host::LinuxBackend::create(linux_host::BackendOptions{
        .identifier = std::string(app::kAppIdentifier),
        .product_name = std::string(app::kProductName),
        .command_line = std::vector<std::string>(argv, argv + argc),
    });
    if (!backend.ok()) {
        std::cerr << "The floor host cannot start: " << backend.error() << "\n";
        return 1;
    }
    const app::GeneratedContext generated =
        app::create_generated_context(app::embedded_web_assets());
    std::unique_ptr<linux_host::HostContext> context =
        tavrinel::composition::host_context_from_app(generated);
    const bool focused_field =
        std::find(argv + 1, argv + argc, std::string_view("--focused-field")) != argv + argc;
    for (linux_host::HostWindowSpec& window : context->windows)
        window.visible = focused_field;
    context->assets = [focused_field](std::string_view) -> tavrinel::Result<linux_host::HostAsset> {
        const std::string page(focused_field ? kFocusedFieldPage : kEmptyPage);
        return linux_host::HostAsset{{page.begin(), page.end()}, "text/html"};
    };
    const int code =
        (*backend)->platform().app.run(std::move(context), [] { return tavrinel::ok_status(); });
    std::fflush(stderr);
    _exit(code);
}
