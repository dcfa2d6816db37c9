// System-wide hot keys through XGrabKey on the root window, on an X connection and a thread of
// their own; presses and releases are handed to the main thread. Keys typed after a press are
// held back until the window that the press showed has the focus.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/api/app.h"
#include "platform/api/global_shortcuts.h"

namespace tavrinel::platform::linux_host {

// The X keysym for a UI Events code ("KeyV", "Digit5", "F8", "Space"), or none.
std::optional<unsigned long> keysym_for_code(const std::string& code);

class X11GlobalShortcuts : public GlobalShortcuts {
  public:
    // Called on the main thread right after a press's handler: the X window that the keys
    // typed after the press belong to (the one the press showed), or none.
    using FocusTarget = std::function<std::optional<unsigned long>()>;

    // Opens its own connection to $DISPLAY and starts its thread.
    static Result<std::unique_ptr<X11GlobalShortcuts>> create(
        std::function<Status(Task)> post_to_main, FocusTarget focus_target = {});
    ~X11GlobalShortcuts() override;
    X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
    X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

    bool is_registered(const Hotkey& hotkey) override;
    Status register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) override;
    Status unregister_hotkey(const Hotkey& hotkey) override;

  private:
    struct Impl;
    explicit X11GlobalShortcuts(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavrinel::platform::linux_host
