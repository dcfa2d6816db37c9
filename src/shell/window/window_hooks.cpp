// Binds the window layer's start-up steps to their bodies.
// Only the members this layer owns are set; the others are left as they are.
#include "shell/window/window_hooks.h"

#include "shell/window/global_shortcut.h"
#include "shell/window/window_modes.h"
#include "shell/window/window_theme.h"

namespace tavrinel::shell::window {

void install_window_hooks(SetupHooks& hooks) {
    hooks.apply_window_effect = [](platform::Platform& target, bool dark) {
        return apply_window_effect(target, dark);
    };
    hooks.register_global_shortcut = [](platform::Platform& target, const std::string& text) {
        return register_global_shortcut(target, text);
    };
    hooks.apply_full_window_mode = [](platform::Platform& target) {
        return apply_full_window_mode(target);
    };
    hooks.apply_compact_window_mode = [](platform::Platform& target) {
        return apply_compact_window_mode(target);
    };
}

}  // namespace tavrinel::shell::window
