// Layout steps in their fixed order: remember the paste target, backdrop (quick only), frame,
// always-on-top, taskbar, sizes, un-minimise, position, theme script, show, visibility event.
#include "shell/window/window_modes.h"

#include "shell/live_settings_access.h"
#include "shell/window/compact_anchor.h"
#include "shell/window/window_focus.h"
#include "shell/window/window_theme.h"

namespace tavrinel::shell::window {
namespace {

// Centre uses the window's own centring. Compact goes through the anchor-based
// place_compact_window.
enum class Placement { Centre, Compact };

struct Layout {
    WindowMode mode;
    bool apply_backdrop;
    bool decorations;
    bool always_on_top;
    bool skip_taskbar;
    platform::LogicalSize min_size;
    platform::LogicalSize size;
    Placement placement;
};

// The compact size of 420 x 520 matches kCompactWidth and kCompactHeight, which the placement
// arithmetic assumes for the popup. The quick size equals its minimum size.
constexpr Layout kFullLayout{WindowMode::Full, false, true, false, false, {900, 620}, {1020, 680},
                             Placement::Centre};
constexpr Layout kQuickLayout{WindowMode::Quick, true, true, true, false, {900, 620}, {900, 620},
                              Placement::Centre};
constexpr Layout kCompactLayout{
    WindowMode::Compact, false, false, true, true, {340, 380}, {420, 520}, Placement::Compact};

// A fresh settings snapshot is read at each showing. If reading fails, the backdrop is applied as
// light.
bool dark_mode_of_fresh_snapshot(platform::Platform& platform) {
    auto snapshot = current_desktop_settings(platform);
    return snapshot.ok() && snapshot->dark_mode_enabled;
}

// The paste target is remembered before anything changes, while another program still has the
// foreground. The size is set before centring because centring uses it, and the theme is synced
// before the window shows. Failures of the taskbar flag, unminimize and the visibility event are
// ignored; any other step's error stops the sequence at that step.
Status apply_layout(platform::Platform& platform, const Layout& layout) {
    TAVRINEL_TRY(platform::Window * window, main_window(platform));
    remember_previous_window(platform, *window);
    if (layout.apply_backdrop) {
        TAVRINEL_CHECK(apply_window_effect(platform, dark_mode_of_fresh_snapshot(platform)));
    }
    TAVRINEL_CHECK(window->set_decorations(layout.decorations));
    TAVRINEL_CHECK(window->set_always_on_top(layout.always_on_top));
    (void)window->set_skip_taskbar(layout.skip_taskbar);
    TAVRINEL_CHECK(window->set_min_size(layout.min_size));
    TAVRINEL_CHECK(window->set_size(layout.size));
    (void)window->unminimize();
    if (layout.placement == Placement::Centre) {
        TAVRINEL_CHECK(window->center());
    } else {
        TAVRINEL_CHECK(place_compact_window(platform, *window));
    }
    sync_window_theme(platform, *window, layout.mode);
    TAVRINEL_CHECK(show_and_focus_window(platform, *window));
    (void)emit_window_visibility(platform, true);
    return ok_status();
}

}  // namespace

std::string_view window_mode_name(WindowMode mode) {
    switch (mode) {
        case WindowMode::Quick:
            return "quick";
        case WindowMode::Full:
            return "full";
        case WindowMode::Compact:
            return "compact";
    }
    // Reached only for a value outside the three enumerators, which is treated as full.
    return "full";
}

// This variant turns a missing window into kMainWindowMissingMessage. main_webview_window returns
// the raw pointer, which may be null.
Result<platform::Window*> main_window(platform::Platform& platform) {
    platform::Window* window = platform.app.window(kMainWindowLabel);
    if (window == nullptr)
        return fail(kMainWindowMissingMessage);
    return window;
}

platform::Window* main_webview_window(platform::Platform& platform) {
    return platform.app.window(kMainWindowLabel);
}

Status emit_window_visibility(platform::Platform& platform, bool visible) {
    // The event payload is the text "true" or "false".
    return platform.app.emit(kWindowVisibilityEvent, visible ? "true" : "false");
}

Status apply_full_window_mode(platform::Platform& platform) {
    return apply_layout(platform, kFullLayout);
}

Status apply_quick_window_mode(platform::Platform& platform) {
    return apply_layout(platform, kQuickLayout);
}

Status apply_compact_window_mode(platform::Platform& platform) {
    return apply_layout(platform, kCompactLayout);
}

Status hide_main_window(platform::Platform& platform) {
    TAVRINEL_TRY(platform::Window * window, main_window(platform));
    // If hiding fails, the error is returned and no event is sent. A failure of the event itself
    // is ignored.
    TAVRINEL_CHECK(window->hide());
    (void)emit_window_visibility(platform, false);
    return ok_status();
}

}  // namespace tavrinel::shell::window
