// XTest key events on a connection of their own. Typing prefers keys of the current layout
// when no modifier or other group is active; other characters go through spare keycodes.
#include "platform/linux/x11_input.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/linux/ibus_presence.h"
#include "platform/linux/x11_input_keymap.h"
#include "platform/linux/x11_input_keysym.h"
#include "platform/linux/x11_input_ping.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status

namespace tavrinel::platform::x11 {
namespace {

// A client that takes pings but is slower than this is not waited for further.
constexpr std::chrono::milliseconds kPingLimit{2000};

}  // namespace

struct X11KeyInput::State {
    State(Display* d, std::unique_ptr<ActiveClientPing> p, std::chrono::milliseconds idle)
        : display(d),
          ping(std::move(p)),
          keymap(d, [this] { return ping != nullptr && ping->answered(kPingLimit); }),
          restore_after_idle(idle) {}

    // Caller holds mutex.
    bool layout_is_plain() {
        XkbStateRec state{};
        if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
            return false;
        // NumLock (Mod2) does not change printable keys.
        return state.group == 0 && (state.mods & ~Mod2Mask) == 0;
    }

    // None when the layout lacks `keysym` and no spare keycode is free (see spare_stroke).
    std::optional<KeyStroke> stroke_for(KeySym keysym, bool use_layout, bool may_settle) {
        if (use_layout) {
            if (auto stroke = keymap.layout_stroke(keysym))
                return stroke;
        }
        // Shift reaches the second level only when no other modifier or group is active.
        return keymap.spare_stroke(keysym, use_layout, may_settle);
    }

    bool send_key(KeyCode keycode, bool down) {
        return XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime) != 0;
    }

    bool send_stroke(const KeyStroke& stroke) {
        const KeyCode shift = stroke.shift ? keymap.keycode_of(XK_Shift_L) : 0;
        if (stroke.shift && shift == 0)
            return false;
        bool ok = true;
        if (shift != 0)
            ok = send_key(shift, true) && ok;
        ok = send_key(stroke.keycode, true) && ok;
        ok = send_key(stroke.keycode, false) && ok;
        if (shift != 0)
            ok = send_key(shift, false) && ok;
        return ok;
    }

    // Modifier down, key down, key up, modifier up. Caller holds mutex.
    std::size_t send_chord(KeySym modifier, KeySym key) {
        keymap.reload();
        const KeyCode modifier_code = keymap.keycode_of(modifier);
        const std::optional<KeyStroke> key_stroke = stroke_for(key, layout_is_plain(), true);
        if (modifier_code == 0 || !key_stroke)
            return 0;
        keymap.send_remaps();
        std::size_t accepted = 0;
        accepted += send_key(modifier_code, true) ? 1u : 0u;
        accepted += send_key(key_stroke->keycode, true) ? 1u : 0u;
        accepted += send_key(key_stroke->keycode, false) ? 1u : 0u;
        accepted += send_key(modifier_code, false) ? 1u : 0u;
        finish_burst();
        return accepted;
    }

    // Caller holds mutex; called after a burst of key events.
    void finish_burst() {
        XSync(display, False);
        if (keymap.has_remapped_keys()) {
            restore_at = std::chrono::steady_clock::now() + restore_after_idle;
            wake.notify_all();
        }
    }

    void restore_when_idle() {
        std::unique_lock<std::mutex> held(mutex);
        while (!stopping) {
            if (!restore_at) {
                wake.wait(held);
                continue;
            }
            wake.wait_until(held, *restore_at);
            if (restore_at && std::chrono::steady_clock::now() >= *restore_at) {
                keymap.restore_remapped_keys();
                restore_at.reset();
            }
        }
    }

    std::mutex mutex;
    Display* display;
    // The active window's client answers it after handling the keys (when it takes pings).
    std::unique_ptr<ActiveClientPing> ping;
    KeyboardMap keymap;
    const std::chrono::milliseconds restore_after_idle;
    std::optional<char16_t> pending_high_surrogate;
    std::condition_variable wake;
    std::optional<std::chrono::steady_clock::time_point> restore_at;
    bool stopping = false;
    std::thread restorer;
};

Result<std::unique_ptr<X11KeyInput>> X11KeyInput::create(
    const std::string& display_name, std::chrono::milliseconds restore_after_idle) {
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (display == nullptr) {
        return fail("Cannot open the X display '" + display_name + "' for keyboard input.");
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display);
        return fail("The X display has no XTest extension for keyboard input.");
    }
    return std::unique_ptr<X11KeyInput>(new X11KeyInput(std::make_unique<State>(
        display, ActiveClientPing::create(display_name), restore_after_idle)));
}

X11KeyInput::X11KeyInput(std::unique_ptr<State> state) : state_(std::move(state)) {
    State* s = state_.get();
    s->restorer = std::thread([s] { s->restore_when_idle(); });
}

X11KeyInput::~X11KeyInput() {
    {
        std::lock_guard<std::mutex> held(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->restorer.join();
    state_->keymap.restore_remapped_keys();
    XCloseDisplay(state_->display);
}

bool X11KeyInput::has_remapped_keys() {
    std::lock_guard<std::mutex> held(state_->mutex);
    return state_->keymap.has_remapped_keys();
}

std::size_t X11KeyInput::type_units(std::u16string_view units) {
    State& s = *state_;
    std::lock_guard<std::mutex> held(s.mutex);
    s.keymap.reload();
    const bool use_layout = s.layout_is_plain();

    // What each unit types (its down and up count as 2 events once sent); a high surrogate
    // types nothing itself, its key goes out with the low half that follows, maybe in the
    // next batch.
    std::vector<std::optional<char32_t>> typed;
    typed.reserve(units.size());
    for (char16_t unit : units) {
        const bool is_high = unit >= 0xd800 && unit <= 0xdbff;
        const bool is_low = unit >= 0xdc00 && unit <= 0xdfff;
        if (is_high) {
            s.pending_high_surrogate = unit;
            typed.emplace_back();
            continue;
        }
        if (is_low && !s.pending_high_surrogate) {
            typed.emplace_back();  // a lone low surrogate types nothing
            continue;
        }
        char32_t code_point = unit;
        if (is_low) {
            code_point = 0x10000 +
                         ((static_cast<char32_t>(*s.pending_high_surrogate) - 0xd800) << 10) +
                         (unit - 0xdc00);
        }
        s.pending_high_surrogate.reset();
        typed.emplace_back(code_point);
    }

    // Stretches of keys: every keycode a stretch needs is mapped before its first key is sent,
    // and a stretch ends where a keycode could only be had by remapping one of its own.
    std::size_t accepted = 0;
    std::vector<std::optional<KeyStroke>> strokes;
    for (std::size_t start = 0; start < typed.size();) {
        strokes.clear();
        std::size_t end = start;
        for (; end < typed.size(); ++end) {
            if (!typed[end]) {
                strokes.emplace_back();
                continue;
            }
            // Only the stretch's first key may wait for the keys before it to be looked up.
            std::optional<KeyStroke> stroke =
                s.stroke_for(keysym_for_code_point(*typed[end]), use_layout, end == start);
            if (!stroke)
                break;
            strokes.push_back(stroke);
        }
        if (end == start)
            break;
        s.keymap.send_remaps();
        for (std::size_t i = start; i < end; ++i) {
            const std::optional<KeyStroke>& stroke = strokes[i - start];
            if (stroke && !s.send_stroke(*stroke)) {
                s.finish_burst();
                return accepted;
            }
            accepted += 2;
        }
        start = end;
    }
    s.finish_burst();
    return accepted;
}

std::size_t X11KeyInput::send_paste_shortcut() {
    State& s = *state_;
    std::lock_guard<std::mutex> held(s.mutex);
    return s.send_chord(XK_Control_L, XK_v);
}

std::size_t X11KeyInput::send_emoji_panel_shortcut() {
    State& s = *state_;
    std::lock_guard<std::mutex> held(s.mutex);
    return s.send_chord(XK_Super_L, XK_period);
}

bool X11KeyInput::has_emoji_panel() {
    return linux_host::ibus_daemon_running(linux_host::current_ibus_environment());
}

std::size_t X11KeyInput::send_alt(bool /*down*/) {
    // X11 has no foreground lock to unlock with Alt: a synthetic Alt would only reach the
    // focused application (and open its menu bar), so nothing is sent.
    return 1;
}

}  // namespace tavrinel::platform::x11
