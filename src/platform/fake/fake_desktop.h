// Fake window system: other applications' windows, caret, pointer, monitors, typed keys and
// the foreground application. Tests script the answers; every call is logged.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/api/desktop.h"
#include "platform/api/key_input.h"
#include "platform/api/source_app.h"
#include "platform/fake/recorder.h"

namespace tavrinel::platform::fake {

class FakeDesktop : public Desktop, private Recorder {
  public:
    explicit FakeDesktop(CallLog& log) : Recorder(log) {}

    // --- test controls ---
    void add_window(WindowHandle window) {
        locked([&] { windows_.insert(window); });
    }
    void remove_window(WindowHandle window) {
        locked([&] { windows_.erase(window); });
    }
    void set_foreground(std::optional<WindowHandle> window);
    void set_minimized(WindowHandle window, bool minimized);
    void set_caret(WindowHandle window, std::optional<Rect> caret);
    void set_focused_element(FocusedElementGeometry geometry);
    void set_cursor(std::optional<Point> cursor);
    void set_monitors(Result<std::vector<Monitor>> monitors);
    void set_virtual_screen(Rect screen);
    // When false, set_foreground() requests are refused (as a system may do).
    void set_foreground_allowed(bool allowed);

    // --- Desktop ---
    WindowHandle foreground_window() override;
    bool is_window(WindowHandle window) override;
    bool is_minimized(WindowHandle window) override;
    bool restore(WindowHandle window) override;
    bool bring_to_top(WindowHandle window) override;
    bool set_foreground(WindowHandle window) override;
    std::optional<Rect> caret_rect(WindowHandle window) override;
    FocusedElementGeometry focused_element_geometry() override;
    std::optional<Point> cursor_position() override;
    Result<std::vector<Monitor>> monitors() override;
    Rect virtual_screen() override;

  private:
    template <class F>
    void locked(F f) {
        std::lock_guard<std::mutex> held(mutex_);
        f();
    }

    std::mutex mutex_;
    std::set<WindowHandle> windows_;
    std::set<WindowHandle> minimized_;
    std::map<WindowHandle, Rect> carets_;
    WindowHandle foreground_ = 0;
    bool foreground_allowed_ = true;
    FocusedElementGeometry focused_;
    std::optional<Point> cursor_;
    Result<std::vector<Monitor>> monitors_ = std::vector<Monitor>{};
    Rect virtual_screen_{0, 0, 1920, 1080};
};

class FakeKeyInput : public KeyInput, private Recorder {
  public:
    explicit FakeKeyInput(CallLog& log) : Recorder(log) {}

    // Every unit typed so far, batches joined.
    std::u16string typed() const;
    std::vector<std::size_t> batch_sizes() const;
    std::size_t paste_count() const;
    // Makes type_units accept at most this many events per call from now on.
    void limit_accepted_events(std::optional<std::size_t> limit);
    // Whether the desktop has an emoji panel (true unless set otherwise).
    void set_emoji_panel(bool present);

    std::size_t send_paste_shortcut() override;
    std::size_t type_units(std::u16string_view units) override;
    std::size_t send_alt(bool down) override;
    std::size_t send_emoji_panel_shortcut() override;
    bool has_emoji_panel() override;

  private:
    mutable std::mutex mutex_;
    bool emoji_panel_ = true;
    std::u16string typed_;
    std::vector<std::size_t> batches_;
    std::size_t pastes_ = 0;
    std::optional<std::size_t> limit_;
};

class FakeSourceApp : public SourceApp, private Recorder {
  public:
    explicit FakeSourceApp(CallLog& log) : Recorder(log) {}

    void set_foreground_app(ForegroundApp app);

    ForegroundApp foreground_app() override;

  private:
    std::mutex mutex_;
    ForegroundApp app_;
};

}  // namespace tavrinel::platform::fake
