// The fake window system's scripted answers.
// Handles are plain numbers chosen by the test; 0 means none.
#include "platform/fake/fake_desktop.h"

namespace tavrinel::platform::fake {

void FakeDesktop::set_foreground(std::optional<WindowHandle> window) {
    // None is stored as handle 0.
    locked([&] { foreground_ = window.value_or(0); });
}
void FakeDesktop::set_minimized(WindowHandle window, bool minimized) {
    locked([&] {
        if (minimized) {
            minimized_.insert(window);
        } else {
            minimized_.erase(window);
        }
    });
}
void FakeDesktop::set_caret(WindowHandle window, std::optional<Rect> caret) {
    locked([&] {
        if (caret) {
            carets_[window] = *caret;
        } else {
            carets_.erase(window);
        }
    });
}
void FakeDesktop::set_focused_element(FocusedElementGeometry geometry) {
    locked([&] { focused_ = geometry; });
}
void FakeDesktop::set_cursor(std::optional<Point> cursor) {
    locked([&] { cursor_ = cursor; });
}
void FakeDesktop::set_monitors(Result<std::vector<Monitor>> monitors) {
    locked([&] { monitors_ = std::move(monitors); });
}
void FakeDesktop::set_virtual_screen(Rect screen) {
    locked([&] { virtual_screen_ = screen; });
}
void FakeDesktop::set_foreground_allowed(bool allowed) {
    locked([&] { foreground_allowed_ = allowed; });
}

WindowHandle FakeDesktop::foreground_window() {
    // The result of call() is dropped, so an injected failure is only recorded and the scripted
    // answer is returned anyway.
    call("desktop.foreground_window");
    std::lock_guard<std::mutex> held(mutex_);
    return foreground_;
}

bool FakeDesktop::is_window(WindowHandle window) {
    call("desktop.is_window", std::to_string(window));
    std::lock_guard<std::mutex> held(mutex_);
    // True only for handles present in windows_.
    return windows_.count(window) > 0;
}

bool FakeDesktop::is_minimized(WindowHandle window) {
    call("desktop.is_minimized", std::to_string(window));
    std::lock_guard<std::mutex> held(mutex_);
    return minimized_.count(window) > 0;
}

// The handle is removed from minimized_ even when it is unknown. restore(7) with 7 minimized but
// absent from windows_ un-minimizes it and returns false.
bool FakeDesktop::restore(WindowHandle window) {
    if (call("desktop.restore", std::to_string(window)))
        return false;
    std::lock_guard<std::mutex> held(mutex_);
    minimized_.erase(window);
    return windows_.count(window) > 0;
}

bool FakeDesktop::bring_to_top(WindowHandle window) {
    if (call("desktop.bring_to_top", std::to_string(window)))
        return false;
    std::lock_guard<std::mutex> held(mutex_);
    return windows_.count(window) > 0;
}

bool FakeDesktop::set_foreground(WindowHandle window) {
    if (call("desktop.set_foreground", std::to_string(window)))
        return false;
    std::lock_guard<std::mutex> held(mutex_);
    // A refusal leaves foreground_ unchanged. Known handles are not checked, so any handle can
    // become foreground.
    if (!foreground_allowed_)
        return false;
    foreground_ = window;
    return true;
}

std::optional<Rect> FakeDesktop::caret_rect(WindowHandle window) {
    call("desktop.caret_rect", std::to_string(window));
    std::lock_guard<std::mutex> held(mutex_);
    auto found = carets_.find(window);
    if (found == carets_.end())
        return std::nullopt;
    return found->second;
}

FocusedElementGeometry FakeDesktop::focused_element_geometry() {
    call("desktop.focused_element_geometry");
    std::lock_guard<std::mutex> held(mutex_);
    return focused_;
}

std::optional<Point> FakeDesktop::cursor_position() {
    call("desktop.cursor_position");
    std::lock_guard<std::mutex> held(mutex_);
    return cursor_;
}

// A test can make this fail either by injection or by scripting an error result through
// set_monitors().
Result<std::vector<Monitor>> FakeDesktop::monitors() {
    if (auto error = call("desktop.monitors"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return monitors_;
}

Rect FakeDesktop::virtual_screen() {
    call("desktop.virtual_screen");
    std::lock_guard<std::mutex> held(mutex_);
    return virtual_screen_;
}

std::u16string FakeKeyInput::typed() const {
    std::lock_guard<std::mutex> held(mutex_);
    return typed_;
}

std::vector<std::size_t> FakeKeyInput::batch_sizes() const {
    std::lock_guard<std::mutex> held(mutex_);
    return batches_;
}

std::size_t FakeKeyInput::paste_count() const {
    std::lock_guard<std::mutex> held(mutex_);
    return pastes_;
}

void FakeKeyInput::limit_accepted_events(std::optional<std::size_t> limit) {
    std::lock_guard<std::mutex> held(mutex_);
    limit_ = limit;
}

// Reports 4 events. A failed call sends none and does not count as a paste.
std::size_t FakeKeyInput::send_paste_shortcut() {
    if (call("keys.send_paste_shortcut"))
        return 0;
    std::lock_guard<std::mutex> held(mutex_);
    ++pastes_;
    return 4;
}

std::size_t FakeKeyInput::type_units(std::u16string_view units) {
    if (call("keys.type_units", std::to_string(units.size())))
        return 0;
    std::lock_guard<std::mutex> held(mutex_);
    // Two events per unit. Only whole units are typed: 5 units with a limit of 7 give 7 events and
    // 3 typed units, while the batch records the 5 requested.
    std::size_t events = units.size() * 2;
    if (limit_ && *limit_ < events)
        events = *limit_;
    typed_.append(units.substr(0, events / 2));
    batches_.push_back(units.size());
    return events;
}

// One event for each press or release.
std::size_t FakeKeyInput::send_alt(bool down) {
    if (call("keys.send_alt", down ? "down" : "up"))
        return 0;
    return 1;
}

std::size_t FakeKeyInput::send_emoji_panel_shortcut() {
    if (call("keys.send_emoji_panel_shortcut"))
        return 0;
    return 4;
}

void FakeKeyInput::set_emoji_panel(bool present) {
    std::lock_guard<std::mutex> held(mutex_);
    emoji_panel_ = present;
}

// Neither logged nor open to injected failure.
bool FakeKeyInput::has_emoji_panel() {
    std::lock_guard<std::mutex> held(mutex_);
    return emoji_panel_;
}

void FakeSourceApp::set_foreground_app(ForegroundApp app) {
    std::lock_guard<std::mutex> held(mutex_);
    app_ = std::move(app);
}

ForegroundApp FakeSourceApp::foreground_app() {
    // A failure answers a default ForegroundApp.
    if (call("source_app.foreground_app"))
        return {};
    std::lock_guard<std::mutex> held(mutex_);
    return app_;
}

}  // namespace tavrinel::platform::fake
