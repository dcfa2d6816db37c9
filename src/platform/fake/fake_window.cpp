// The fake window: each call is logged, may fail by injection, and otherwise updates state.
// Centring places the window on its monitor (or at 0,0 without one).
#include "platform/fake/fake_window.h"

#include <cmath>
#include <string>

namespace tavrinel::platform::fake {
namespace {

// Formats a size as "WxH" without trailing zeros: std::to_string(1020.0) gives "1020.000000", the
// trim stops at the '.', leaving "1020.", and popping the dot gives "1020"; 900.5 becomes "900.5".
std::string size_text(LogicalSize size) {
    auto number = [](double v) {
        std::string text = std::to_string(v);
        // A double from std::to_string always has a '.', so the trim never eats zeros of the whole
        // part; 0.0 ends as "0".
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    };
    return number(size.width) + "x" + number(size.height);
}

}  // namespace

// Keeps a reference to `log`, so the log must outlive the window.
FakeWindow::FakeWindow(CallLog& log, std::string label) : log_(log), label_(std::move(label)) {}

// Returns a copy taken under the lock, so the getters below read a consistent snapshot without
// holding mutex_ afterwards.
FakeWindowState FakeWindow::state() const {
    std::lock_guard<std::mutex> held(mutex_);
    return state_;
}

// Replaces every field at once, including the kept scripts and effects.
void FakeWindow::set_state(FakeWindowState state) {
    std::lock_guard<std::mutex> held(mutex_);
    state_ = std::move(state);
}

void FakeWindow::load_page(std::string uri) {
    std::lock_guard<std::mutex> held(mutex_);
    state_.page_uri = std::move(uri);
}

// Unlike Recorder::call, this never waits on held entries; it only records and reports the
// injected failure.
std::optional<std::string> FakeWindow::call(const char* name, std::string_view detail) {
    log_.record(name, detail);
    return log_.failure(name);
}

std::string FakeWindow::label() const {
    return label_;
}

Result<bool> FakeWindow::is_visible() {
    if (auto error = call("window.is_visible"))
        return fail(*error);
    return state().visible;
}

Result<bool> FakeWindow::is_minimized() {
    if (auto error = call("window.is_minimized"))
        return fail(*error);
    return state().minimized;
}

// The call is recorded and checked before mutex_ is taken, so a failed call leaves the state
// untouched and the log is never used under the window's lock.
Status FakeWindow::show() {
    if (auto error = call("window.show"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.visible = true;
    return {};
}

// Hiding also drops the focus; show() does not give it back.
Status FakeWindow::hide() {
    if (auto error = call("window.hide"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.visible = false;
    state_.focused = false;
    return {};
}

Status FakeWindow::unminimize() {
    if (auto error = call("window.unminimize"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.minimized = false;
    return {};
}

Status FakeWindow::set_focus() {
    if (auto error = call("window.set_focus"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.focused = true;
    return {};
}

Status FakeWindow::set_decorations(bool on) {
    if (auto error = call("window.set_decorations", on ? "true" : "false"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.decorations = on;
    return {};
}

Status FakeWindow::set_always_on_top(bool on) {
    if (auto error = call("window.set_always_on_top", on ? "true" : "false"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.always_on_top = on;
    return {};
}

Status FakeWindow::set_skip_taskbar(bool skip) {
    if (auto error = call("window.set_skip_taskbar", skip ? "true" : "false"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.skip_taskbar = skip;
    return {};
}

// Only the stored minimum changes; `size` is left as it is.
Status FakeWindow::set_min_size(LogicalSize size) {
    if (auto error = call("window.set_min_size", size_text(size)))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.min_size = size;
    return {};
}

Status FakeWindow::set_size(LogicalSize size) {
    if (auto error = call("window.set_size", size_text(size)))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.size = size;
    return {};
}

// Converts the logical size to physical with the monitor's scale and centres it in the monitor
// bounds, rounding half away from zero: bounds 0,0 1920x1080 at scale 1.5 turn 1020x680 into
// 1530x1020, so the position is (195, 30). Without a monitor the area is an empty Rect{} with
// scale 1.0.
Status FakeWindow::center() {
    if (auto error = call("window.center"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    Rect area = state_.monitor ? state_.monitor->bounds : Rect{};
    // This is the monitor's own scale, not state_.scale_factor, which only scale_factor() reports.
    double scale = state_.monitor ? state_.monitor->scale_factor : 1.0;
    double width = state_.size.width * scale;
    double height = state_.size.height * scale;
    state_.position =
        Point{static_cast<std::int32_t>(std::lround(area.left + (area.width() - width) / 2)),
              static_cast<std::int32_t>(std::lround(area.top + (area.height() - height) / 2))};
    return {};
}

Status FakeWindow::set_position(Point position) {
    std::string detail = std::to_string(position.x) + "," + std::to_string(position.y);
    if (auto error = call("window.set_position", detail))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.position = position;
    return {};
}

Result<std::optional<Monitor>> FakeWindow::current_monitor() {
    if (auto error = call("window.current_monitor"))
        return fail(*error);
    return state().monitor;
}

Result<double> FakeWindow::scale_factor() {
    if (auto error = call("window.scale_factor"))
        return fail(*error);
    return state().scale_factor;
}

Status FakeWindow::set_theme(Theme theme) {
    if (auto error = call("window.set_theme", theme == Theme::Dark ? "dark" : "light")) {
        return fail(*error);
    }
    std::lock_guard<std::mutex> held(mutex_);
    state_.theme = theme;
    return {};
}

Status FakeWindow::clear_effects() {
    if (auto error = call("window.clear_effects"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.effects.clear();
    return {};
}

Status FakeWindow::apply_effect(WindowEffect effect) {
    // Any effect other than MicaDark is logged as "mica-light".
    const char* name = effect == WindowEffect::MicaDark ? "mica-dark" : "mica-light";
    if (auto error = call("window.apply_effect", name))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    // Appended, so applying the same effect twice keeps two entries until clear_effects.
    state_.effects.push_back(effect);
    return {};
}

// Only logged and failable; it changes no state.
Status FakeWindow::start_dragging() {
    if (auto error = call("window.start_dragging"))
        return fail(*error);
    return {};
}

Status FakeWindow::toggle_maximize() {
    if (auto error = call("window.toggle_maximize"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.maximized = !state_.maximized;
    return {};
}

// Neither recorded nor failable; empty until a test calls load_page or set_state.
std::string FakeWindow::page_uri() const {
    return state().page_uri;
}

Status FakeWindow::evaluate_script(std::string_view script) {
    // The script text is not put in the log; it is kept in state_.scripts in call order.
    if (auto error = call("window.evaluate_script"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_.scripts.emplace_back(script);
    return {};
}

Result<WindowHandle> FakeWindow::native_handle() {
    if (auto error = call("window.native_handle"))
        return fail(*error);
    // 0x1000 unless a test sets another handle through set_state.
    return state().native_handle;
}

}  // namespace tavrinel::platform::fake
