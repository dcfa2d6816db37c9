// Synthetic keyboard input sent to whichever window has the focus.
// Each call returns how many input events the system accepted, which callers may ignore.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavrinel::platform {

class KeyInput {
  public:
    virtual ~KeyInput() = default;

    // Ctrl down, V down, V up, Ctrl up, as one batch. Returns events accepted (of 4).
    virtual std::size_t send_paste_shortcut() = 0;

    // Types a batch of UTF-16 code units as Unicode key presses (a down and an up per unit,
    // so 2 events per unit). A surrogate pair may be split across two batches; the backend
    // joins it. Returns events accepted; fewer than 2 * units.size() means typing should stop.
    virtual std::size_t type_units(std::u16string_view units) = 0;

    // Presses (down = true) or releases the Alt key alone; used to be allowed to take focus.
    virtual std::size_t send_alt(bool down) = 0;

    // The system's emoji panel keys (Super+Period down and up). Returns events accepted.
    virtual std::size_t send_emoji_panel_shortcut() = 0;

    // Whether the desktop runs an emoji panel that send_emoji_panel_shortcut opens.
    virtual bool has_emoji_panel() = 0;
};

}  // namespace tavrinel::platform
