// System-wide key combinations. A hot key is a set of modifiers and one key named by its
// UI Events code ("KeyV", "Digit5", "F8"); parsing shortcut texts is the core's job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/result.h"

namespace tavrinel::platform {

enum Modifier : std::uint8_t {
    kModifierShift = 1,
    kModifierControl = 2,
    kModifierAlt = 4,
    kModifierSuper = 8,
};

struct Hotkey {
    std::uint8_t modifiers = 0;  // a set of Modifier bits
    std::string code;            // UI Events code name
    bool operator==(const Hotkey&) const = default;
};

enum class HotkeyState { Pressed, Released };

using HotkeyHandler = std::function<void(const Hotkey& hotkey, HotkeyState state)>;

class GlobalShortcuts {
  public:
    virtual ~GlobalShortcuts() = default;

    // Whether this program holds `hotkey` now.
    virtual bool is_registered(const Hotkey& hotkey) = 0;
    // Grabs `hotkey`; `handler` runs on the main thread for each press and release. Fails with
    // the system's text, e.g. when another program holds the combination.
    virtual Status register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) = 0;
    virtual Status unregister_hotkey(const Hotkey& hotkey) = 0;
};

}  // namespace tavrinel::platform
