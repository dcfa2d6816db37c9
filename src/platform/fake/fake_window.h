// An in-memory window "main": keeps every property the core sets and records each call.
// Failures are injected through the call log by entry name ("window.show", ...). It shows no
// page until a test loads one; scripts run in the page are kept in order.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/window.h"
#include "platform/fake/call_log.h"

namespace tavrinel::platform::fake {

struct FakeWindowState {
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool decorations = true;
    bool always_on_top = false;
    bool skip_taskbar = false;
    LogicalSize min_size{900, 620};
    LogicalSize size{1020, 680};
    std::optional<Point> position;
    Theme theme = Theme::Light;
    std::vector<WindowEffect> effects;
    std::vector<std::string> scripts;
    // The address of the page shown; empty while none is.
    std::string page_uri;
    std::optional<Monitor> monitor;
    double scale_factor = 1.0;
    WindowHandle native_handle = 0x1000;
};

class FakeWindow : public Window {
  public:
    FakeWindow(CallLog& log, std::string label);

    // A copy of the current properties.
    FakeWindowState state() const;
    // Lets a test put the window into a given state (e.g. minimised by the user).
    void set_state(FakeWindowState state);
    // Shows the page at `uri` from now on (not a call of the core, so not recorded).
    void load_page(std::string uri);

    std::string label() const override;
    Result<bool> is_visible() override;
    Result<bool> is_minimized() override;
    Status show() override;
    Status hide() override;
    Status unminimize() override;
    Status set_focus() override;
    Status set_decorations(bool on) override;
    Status set_always_on_top(bool on) override;
    Status set_skip_taskbar(bool skip) override;
    Status set_min_size(LogicalSize size) override;
    Status set_size(LogicalSize size) override;
    Status center() override;
    Status set_position(Point position) override;
    Result<std::optional<Monitor>> current_monitor() override;
    Result<double> scale_factor() override;
    Status set_theme(Theme theme) override;
    Status clear_effects() override;
    Status apply_effect(WindowEffect effect) override;
    Status start_dragging() override;
    Status toggle_maximize() override;
    std::string page_uri() const override;
    Status evaluate_script(std::string_view script) override;
    Result<WindowHandle> native_handle() override;

  private:
    // Records `name` (with `detail`) and returns the injected failure, if any.
    std::optional<std::string> call(const char* name, std::string_view detail = {});

    CallLog& log_;
    const std::string label_;
    mutable std::mutex mutex_;
    FakeWindowState state_;
};

}  // namespace tavrinel::platform::fake
