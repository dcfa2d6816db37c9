// Theme script and backdrop. The script changes only the three data attributes and the
// color-scheme style of the root and body elements.
#include "shell/window/window_theme.h"

#include <nlohmann/json.hpp>

#include "common/stderr_log.h"
#include "shell/desktop_runtime_state.h"

namespace tavrinel::shell::window {
namespace {

// A JSON string literal of `text`, or the encoder's message for text that is not UTF-8.
Result<std::string> json_string(const std::string& text) {
    // With its default error handling, dump() throws a type_error on bytes that are not valid
    // UTF-8. The catch turns that into a failed Result, so sync_window_theme logs and stops
    // instead of letting the exception out.
    try {
        return nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception& error) {
        return fail(error.what());
    }
}

}  // namespace

// The three arguments are pasted in unquoted, so each must already be a JSON literal: theme "dark"
// gives the line const theme = "dark";. The arrow function runs at once and keeps its constants
// out of the page's global scope.
std::string window_theme_script(std::string_view theme_json, std::string_view preset_json,
                                std::string_view mode_json) {
    std::string script = "(() => {\n  const theme = ";
    script += theme_json;
    script += ";\n  const preset = ";
    script += preset_json;
    script += ";\n  const windowMode = ";
    script += mode_json;
    // The body is skipped when it is null, as before the page has one. dataset.windowMode shows on
    // the element as data-window-mode, and the theme name doubles as the color-scheme value.
    script +=
        ";\n"
        "  for (const element of [document.documentElement, document.body]) {\n"
        "    if (!element) continue;\n"
        "    element.dataset.theme = theme;\n"
        "    element.dataset.preset = preset;\n"
        "    element.dataset.windowMode = windowMode;\n"
        "    element.style.colorScheme = theme;\n"
        "  }\n"
        "})();";
    return script;
}

void sync_window_theme(platform::Platform& platform, platform::Window& window, WindowMode mode) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return;
    // The settings are copied inside this block so that the lock result is released before
    // serializing and running the script. A missing runtime state returns with nothing logged.
    settings::DesktopSettings snapshot;
    {
        auto live = runtime->settings.lock();
        if (!live.ok()) {
            write_stderr_line(
                platform.system_io,
                "Failed to read Tavrinel settings before showing the window: " + live.error());
            return;
        }
        snapshot = **live;
    }
    auto theme = json_string(snapshot.dark_mode_enabled ? "dark" : "light");
    if (!theme.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to serialize Tavrinel theme state: " + theme.error());
        return;
    }
    auto preset = json_string(snapshot.theme_preset);
    if (!preset.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to serialize Tavrinel theme preset: " + preset.error());
        return;
    }
    auto mode_name = json_string(std::string(window_mode_name(mode)));
    if (!mode_name.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to serialize Tavrinel window mode: " + mode_name.error());
        return;
    }
    // All three values are serialized before the script is built, so any bad value stops the sync
    // before anything reaches the page. A failed evaluation is only logged.
    Status evaluated = window.evaluate_script(window_theme_script(*theme, *preset, *mode_name));
    if (!evaluated.ok()) {
        write_stderr_line(
            platform.system_io,
            "Failed to sync Tavrinel window theme before showing it: " + evaluated.error());
    }
}

// Only the window's own set_theme can fail this call: the application theme and clear_effects
// results are dropped, a missing main window returns success, and a failed Mica effect is logged.
// clear_effects runs before apply_effect, so the old backdrop is removed before the new one is
// applied.
Status apply_window_effect(platform::Platform& platform, bool dark_mode_enabled) {
    const platform::Theme theme =
        dark_mode_enabled ? platform::Theme::Dark : platform::Theme::Light;
    (void)platform.app.set_theme(theme);
    platform::Window* window = main_webview_window(platform);
    if (window == nullptr)
        return ok_status();
    TAVRINEL_CHECK(window->set_theme(theme));
    (void)window->clear_effects();
    Status effect = window->apply_effect(dark_mode_enabled ? platform::WindowEffect::MicaDark
                                                           : platform::WindowEffect::MicaLight);
    if (!effect.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to apply Tavrinel window effect: " + effect.error());
    }
    return ok_status();
}

}  // namespace tavrinel::shell::window
