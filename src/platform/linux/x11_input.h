// Synthetic keyboard input through the XTest extension: the paste chord, Alt, the emoji
// chord, and typing any Unicode text, remapping spare keycodes for characters the layout lacks.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/key_input.h"

namespace tavrinel::platform::x11 {

// Thread-safe. Keycodes remapped for typing are restored once typing has been idle for
// `restore_after_idle` (kRestoreAfterIdle by default), and when the object is destroyed.
class X11KeyInput final : public KeyInput {
  public:
    static constexpr std::chrono::milliseconds kRestoreAfterIdle{1000};

    // Opens its own connection to `display_name` ("" means $DISPLAY); fails when the display
    // cannot be opened or has no XTest extension.
    static Result<std::unique_ptr<X11KeyInput>> create(
        const std::string& display_name,
        std::chrono::milliseconds restore_after_idle = kRestoreAfterIdle);
    ~X11KeyInput() override;
    X11KeyInput(const X11KeyInput&) = delete;
    X11KeyInput& operator=(const X11KeyInput&) = delete;

    std::size_t send_paste_shortcut() override;
    std::size_t type_units(std::u16string_view units) override;
    std::size_t send_alt(bool down) override;
    std::size_t send_emoji_panel_shortcut() override;
    // An IBus daemon serving this session, whose emoji hot key is Super+Period.
    bool has_emoji_panel() override;

    // Whether some keycode still carries a character mapped for typing.
    bool has_remapped_keys();

  private:
    struct State;
    explicit X11KeyInput(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace tavrinel::platform::x11
