// Binds the window layer's handlers to the platform for the setup hook and run().
// Only the members this layer owns are set; the others are left as they are.
#include "shell/windows/window_hooks.h"

#include "shell/windows/global_shortcut.h"
#include "shell/windows/shell_events.h"
#include "shell/windows/window_commands.h"
#include "shell/windows/window_modes.h"
#include "shell/windows/window_theme.h"

namespace tavrinel::shell::windows {

void install_window_hooks(platform::Platform& platform, SetupHooks& hooks) {
    platform::Platform* p = &platform;
    hooks.apply_window_effect = [](platform::Platform& target, bool dark) {
        return apply_window_effect(target, dark);
    };
    hooks.register_global_shortcut = [](platform::Platform& target, const std::string& text) {
        return register_global_shortcut(target, text);
    };
    hooks.on_tray_menu_event = [p](const std::string& id) { on_tray_menu_event(*p, id); };
    hooks.on_tray_icon_event = [p](const platform::TrayIconEvent& event) {
        on_tray_icon_event(*p, event);
    };
    hooks.apply_full_window_mode = [](platform::Platform& target) {
        return apply_full_window_mode(target);
    };
    hooks.apply_compact_window_mode = [](platform::Platform& target) {
        return apply_compact_window_mode(target);
    };
    hooks.on_second_instance = [p](const std::vector<std::string>& args, const std::string& dir) {
        on_second_instance(*p, args, dir);
    };
    hooks.on_window_event = [p](platform::Window& window, platform::WindowEvent& event) {
        on_window_event(*p, window, event);
    };
    for (auto& command : window_commands())
        hooks.extra_commands.push_back(std::move(command));
}

}  // namespace tavrinel::shell::windows
