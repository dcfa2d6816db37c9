// Anchor lookup for the compact popup. The caret finder runs on a detached thread; the main
// thread waits at most the finder's limit and drops a late answer.
#include "shell/window/compact_anchor.h"

#include <system_error>
#include <thread>

#include "common/one_shot_channel.h"
#include "shell/desktop_runtime_state.h"
#include "shell/window/compact_placement.h"

namespace tavrinel::shell::window {
namespace {

// Converts the monitor's integer bounds into the double-precision area the placement arithmetic
// works on, using the Rect's own width() and height() and keeping the monitor's scale factor
// unchanged.
MonitorArea area_of(const platform::Monitor& monitor) {
    const platform::Rect& b = monitor.bounds;
    return MonitorArea{static_cast<double>(b.left), static_cast<double>(b.top),
                       static_cast<double>(b.width()), static_cast<double>(b.height()),
                       monitor.scale_factor};
}

// Reads the paste target stored by remember_previous_window. It gives none when the runtime state
// is not registered or its lock reports an error, so the caller moves on to the next anchor
// instead of failing.
std::optional<platform::WindowHandle> remembered_window(platform::Platform& platform) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return std::nullopt;
    auto previous = runtime->previous_window.lock();
    if (!previous.ok())
        return std::nullopt;
    return **previous;
}

// A zero handle, a window that no longer exists, no caret or a default-constructed caret rectangle
// all count as no answer. The anchor is the caret's left and bottom edges, so the popup opens just
// under the text line.
std::optional<platform::Point> caret_of_previous_window(platform::Platform& platform) {
    const std::optional<platform::WindowHandle> previous = remembered_window(platform);
    if (!previous || *previous == 0 || !platform.desktop.is_window(*previous))
        return std::nullopt;
    const std::optional<platform::Rect> caret = platform.desktop.caret_rect(*previous);
    if (!caret || *caret == platform::Rect{})
        return std::nullopt;
    return platform::Point{caret->left, caret->bottom};
}

// The counter is raised before the thread exists and lowered by the thread itself. This lets
// wait_until_idle hold shutdown until every detached finder has stopped using the raw desktop
// pointer. The lambda captures the shared_ptr, so the counter lives as long as the last thread.
std::optional<platform::Point> caret_from_finder(platform::Platform& platform) {
    std::shared_ptr<CaretFinders> finders = caret_finders(platform);
    auto [sender, receiver] = OneShotChannel<std::optional<platform::Point>>::open();
    platform::Desktop* desktop = &platform.desktop;
    finders->started();
    try {
        std::thread([desktop, answer = std::move(sender), finders]() mutable {
            answer.send(find_caret_position(*desktop));
            finders->finished();
        }).detach();
    } catch (const std::system_error&) {
        finders->finished();
        return std::nullopt;
    }
    // receive_until gives an outer empty value when nothing arrives by the deadline, and value_or
    // turns that into no anchor. An answer that arrives in time may itself be none.
    const auto deadline = std::chrono::steady_clock::now() + finders->wait_limit();
    return receiver.receive_until(deadline).value_or(std::nullopt);
}

// When our own window already has the foreground, the focused element is inside it, so asking the
// finder would be pointless. A failed native_handle counts as not our own.
bool foreground_is_own_window(platform::Platform& platform, platform::Window& window) {
    auto own = window.native_handle();
    return own.ok() && platform.desktop.foreground_window() == *own;
}

}  // namespace

void CaretFinders::started() {
    std::lock_guard<std::mutex> held(mutex_);
    ++running_;
}

// The count drops under the mutex, but notification happens after the lock is released, so a woken
// waiter can take the mutex at once.
void CaretFinders::finished() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        --running_;
    }
    changed_.notify_all();
}

void CaretFinders::wait_until_idle() {
    std::unique_lock<std::mutex> held(mutex_);
    // The predicate form survives spurious wakeups and returns immediately when no finder is
    // running.
    changed_.wait(held, [&] { return running_ == 0; });
}

// Find-or-register. After manage, the state is looked up again, so the caller gets whichever
// instance the registry actually holds.
std::shared_ptr<CaretFinders> caret_finders(platform::Platform& platform) {
    if (auto found = platform.app.states().find<CaretFinders>())
        return found;
    platform.app.states().manage(std::make_shared<CaretFinders>());
    return platform.app.states().find<CaretFinders>();
}

// A selection rectangle is used whatever its size. The focused element must be at least 1 x 1, so
// a 0 x 20 element gives none and the caller falls back to the pointer.
std::optional<platform::Point> find_caret_position(platform::Desktop& desktop) {
    const platform::FocusedElementGeometry geometry = desktop.focused_element_geometry();
    if (geometry.selection_element) {
        return platform::Point{geometry.selection_element->left,
                               geometry.selection_element->bottom};
    }
    if (geometry.element && geometry.element->width() >= 1 && geometry.element->height() >= 1) {
        return platform::Point{geometry.element->left, geometry.element->bottom};
    }
    return std::nullopt;
}

// The finder thread is started only when the remembered caret fails and the foreground is not
// ours. The pointer position is the last fallback and may itself be none.
std::optional<platform::Point> find_compact_anchor(platform::Platform& platform,
                                                   platform::Window& window) {
    if (auto caret = caret_of_previous_window(platform))
        return caret;
    if (!foreground_is_own_window(platform, window)) {
        if (auto focused = caret_from_finder(platform))
            return focused;
    }
    return platform.desktop.cursor_position();
}

// The window's own monitor is looked up first because both branches need it. A successful call can
// still give no monitor, which leaves own_area empty.
Status place_compact_window(platform::Platform& platform, platform::Window& window) {
    const std::optional<platform::Point> anchor = find_compact_anchor(platform, window);
    auto window_monitor = window.current_monitor();
    std::optional<MonitorArea> own_area;
    if (window_monitor.ok() && *window_monitor)
        own_area = area_of(**window_monitor);

    if (!anchor) {
        if (!own_area)
            return window.center();
        const ScreenPoint corner = compact_position_in_corner(*own_area);
        return window.set_position(platform::Point{corner.x, corner.y});
    }

    // listed stays none when enumeration fails, which is different from an empty list. In both
    // cases choose_monitor_for_anchor falls back to own_area and then to the virtual screen.
    std::optional<std::vector<MonitorArea>> listed;
    auto monitors = platform.desktop.monitors();
    if (monitors.ok()) {
        listed.emplace();
        for (const platform::Monitor& monitor : *monitors)
            listed->push_back(area_of(monitor));
    }
    // The virtual screen is built with scale 1, so on that fallback the margins and popup size
    // stay unscaled.
    const platform::Rect screen = platform.desktop.virtual_screen();
    const MonitorArea virtual_screen{
        static_cast<double>(screen.left), static_cast<double>(screen.top),
        static_cast<double>(screen.width()), static_cast<double>(screen.height()), 1.0};
    const ScreenPoint point{anchor->x, anchor->y};
    const MonitorArea chosen = choose_monitor_for_anchor(point, listed, own_area, virtual_screen);
    const ScreenPoint position = compact_position_near(point, chosen);
    return window.set_position(platform::Point{position.x, position.y});
}

}  // namespace tavrinel::shell::window
