// Shortcut registration holds the registered_shortcut lock across the facility's calls, so
// two registrations never interleave. Handlers run on the main thread.
#include "shell/window/global_shortcut.h"

#include "common/stderr_log.h"
#include "common/utf8.h"
#include "shell/desktop_runtime_state.h"
#include "shell/window/window_toggles.h"

namespace tavrinel::shell::window {
namespace {

// Strings of different lengths differ at once. Otherwise each byte pair is compared after
// ascii_lower.
bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

// Each flag ORs in its own modifier bit, and the key code is copied unchanged.
platform::Hotkey hotkey_of(const settings::Shortcut& shortcut) {
    platform::Hotkey hotkey;
    if (shortcut.shift)
        hotkey.modifiers |= platform::kModifierShift;
    if (shortcut.control)
        hotkey.modifiers |= platform::kModifierControl;
    if (shortcut.alt)
        hotkey.modifiers |= platform::kModifierAlt;
    if (shortcut.super)
        hotkey.modifiers |= platform::kModifierSuper;
    hotkey.code = shortcut.code;
    return hotkey;
}

// The text is validated first and the canonical form is parsed, so the hot key always comes from
// canonical text. A validation or parse error returns before any state is touched.
Result<std::string> register_global_shortcut(platform::Platform& platform,
                                             const std::string& shortcut_text) {
    TAVRINEL_TRY(std::string canonical, settings::validate_shortcut(shortcut_text));
    TAVRINEL_TRY(settings::Shortcut parsed, settings::parse_shortcut(canonical));
    const platform::Hotkey hotkey = hotkey_of(parsed);

    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return fail("The desktop runtime state is not registered.");
    // A lock error returns here, before any call to the facility.
    TAVRINEL_TRY(auto recorded, runtime->registered_shortcut.lock());

    // For example, a recorded "ctrl+shift+v" against a canonical "Ctrl+Shift+V" returns at once.
    // Neither the facility nor the recorded text changes, so the record keeps its old casing.
    if (*recorded && equal_ignoring_ascii_case(**recorded, canonical))
        return canonical;

    // A key the facility already holds is not registered a second time. A registration error
    // returns with the old key and the record left as they were.
    if (!platform.shortcuts.is_registered(hotkey)) {
        platform::Platform* handle = &platform;
        TAVRINEL_CHECK(platform.shortcuts.register_hotkey(
            hotkey, [handle](const platform::Hotkey& pressed, platform::HotkeyState state) {
                on_global_shortcut(*handle, pressed, state);
            }));
    }

    // The old key is released only when the recorded text differs byte for byte. A record that no
    // longer parses is not released but is still overwritten. An unregister error returns before
    // the record is updated.
    if (*recorded && **recorded != canonical) {
        auto old = settings::parse_shortcut(**recorded);
        if (old.ok()) {
            const platform::Hotkey old_hotkey = hotkey_of(*old);
            if (platform.shortcuts.is_registered(old_hotkey)) {
                TAVRINEL_CHECK(platform.shortcuts.unregister_hotkey(old_hotkey));
            }
        }
    }

    *recorded = canonical;
    return canonical;
}

// Returns a copy of the recorded text; the lock is released when the guard leaves scope.
Result<std::optional<std::string>> registered_global_shortcut(platform::Platform& platform) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return fail("The desktop runtime state is not registered.");
    TAVRINEL_TRY(auto recorded, runtime->registered_shortcut.lock());
    return *recorded;
}

Status restore_global_shortcut(platform::Platform& platform,
                               const std::optional<std::string>& previous) {
    // With an earlier text this is an ordinary registration, which also releases whatever is
    // recorded now.
    if (previous) {
        TAVRINEL_TRY(std::string registered, register_global_shortcut(platform, *previous));
        (void)registered;
        return ok_status();
    }
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return fail("The desktop runtime state is not registered.");
    TAVRINEL_TRY(auto recorded, runtime->registered_shortcut.lock());
    if (!*recorded)
        return ok_status();
    // A record that does not parse, or a key the facility no longer holds, is simply cleared. An
    // unregister error returns first and keeps the record.
    auto parsed = settings::parse_shortcut(**recorded);
    if (parsed.ok() && platform.shortcuts.is_registered(hotkey_of(*parsed)))
        TAVRINEL_CHECK(platform.shortcuts.unregister_hotkey(hotkey_of(*parsed)));
    *recorded = std::nullopt;
    return ok_status();
}

void on_global_shortcut(platform::Platform& platform, const platform::Hotkey& /*hotkey*/,
                        platform::HotkeyState state) {
    // Only Pressed acts, so a key going down and up toggles the window once.
    if (state != platform::HotkeyState::Pressed)
        return;
    Status toggled = toggle_by_mode(platform);
    if (!toggled.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to toggle Tavrinel with shortcut: " + toggled.error());
    }
}

}  // namespace tavrinel::shell::window
