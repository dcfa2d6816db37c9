// Glue between the settings module and the managed DesktopRuntimeState.
// Start-up registers the state before anything here can be called.
#include "shell/live_settings_access.h"

#include "shell/desktop_runtime_state.h"
#include "shell/launch_at_sign_in.h"
#include "shell/settings/live_settings.h"
#include "shell/settings/settings_file.h"

namespace tavrinel::shell {
namespace {

// The same text set_compact_mode_body uses when the state is absent.
constexpr const char* kRuntimeStateMissing = "The desktop runtime state is not registered.";

}  // namespace

// The refresh is handed to the settings module as a callable, which captures platform by reference
// and so is valid only during this call.
Result<settings::DesktopSettings> current_desktop_settings(platform::Platform& platform) {
    auto state = platform.app.states().find<DesktopRuntimeState>();
    if (!state)
        return fail(kRuntimeStateMissing);
    return settings::current_desktop_settings(
        state->settings, [&platform] { return launch_at_sign_in_enabled(platform); });
}

// The value is taken by copy and moved into the guarded live settings.
Status store_desktop_settings(platform::Platform& platform, settings::DesktopSettings value) {
    auto state = platform.app.states().find<DesktopRuntimeState>();
    if (!state)
        return fail(kRuntimeStateMissing);
    return settings::store_desktop_settings(state->settings, std::move(value));
}

// The data folder's result is passed through unchanged, so its error becomes this call's error.
Result<std::filesystem::path> desktop_settings_path(platform::Platform& platform) {
    return settings::desktop_settings_path(platform.app.data_folder());
}

}  // namespace tavrinel::shell
