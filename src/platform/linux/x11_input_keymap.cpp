// Keyboard mapping reads and spare-keycode remapping for synthetic typing.
// A remapped keycode keeps its new keysym until restore_remapped_keys(), so repeated
// characters reuse it and clients that read the mapping late still see the right symbol.
#include "platform/linux/x11_input_keymap.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace tavrinel::platform::x11 {
namespace {

// Time given to clients to read a keycode's old meaning before it is remapped again.
constexpr std::chrono::milliseconds kRemapSettle{60};

}  // namespace

KeyboardMap::KeyboardMap(Display* display) : display_(display) {
    reload();
}

void KeyboardMap::reload() {
    if (has_remapped_keys())
        return;
    XDisplayKeycodes(display_, &min_keycode_, &max_keycode_);
    const int count = max_keycode_ - min_keycode_ + 1;
    int per_keycode = 0;
    KeySym* syms =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(min_keycode_), count, &per_keycode);
    mapping_.clear();
    spare_.clear();
    keysyms_per_keycode_ = 0;
    if (syms == nullptr)
        return;
    keysyms_per_keycode_ = per_keycode;
    mapping_.assign(syms,
                    syms + static_cast<std::size_t>(count) * static_cast<std::size_t>(per_keycode));
    XFree(syms);
    for (int code = min_keycode_; code <= max_keycode_; ++code) {
        const KeySym* row = keysyms_of(static_cast<KeyCode>(code));
        bool empty = true;
        for (int i = 0; i < keysyms_per_keycode_; ++i) {
            if (row[i] != NoSymbol)
                empty = false;
        }
        if (empty)
            spare_.push_back(static_cast<KeyCode>(code));
    }
}

const KeySym* KeyboardMap::keysyms_of(KeyCode keycode) const {
    return &mapping_[static_cast<std::size_t>(keycode - min_keycode_) *
                     static_cast<std::size_t>(keysyms_per_keycode_)];
}

std::optional<KeyStroke> KeyboardMap::layout_stroke(KeySym keysym) const {
    if (keysyms_per_keycode_ == 0)
        return std::nullopt;
    for (int code = min_keycode_; code <= max_keycode_; ++code) {
        const KeySym* row = keysyms_of(static_cast<KeyCode>(code));
        if (row[0] == keysym)
            return KeyStroke{static_cast<KeyCode>(code), false};
    }
    if (keysyms_per_keycode_ < 2)
        return std::nullopt;
    for (int code = min_keycode_; code <= max_keycode_; ++code) {
        const KeySym* row = keysyms_of(static_cast<KeyCode>(code));
        if (row[1] == keysym)
            return KeyStroke{static_cast<KeyCode>(code), true};
    }
    return std::nullopt;
}

KeyCode KeyboardMap::keycode_of(KeySym keysym) const {
    const std::optional<KeyStroke> stroke = layout_stroke(keysym);
    return stroke ? stroke->keycode : 0;
}

std::optional<KeyStroke> KeyboardMap::spare_stroke(KeySym keysym) {
    auto found = remapped_.find(keysym);
    if (found != remapped_.end()) {
        last_use_[found->second] = ++use_counter_;
        return KeyStroke{found->second, false};
    }
    if (spare_.empty())
        return std::nullopt;

    KeyCode chosen = 0;
    for (KeyCode code : spare_) {
        if (!last_use_.contains(code)) {
            chosen = code;
            break;
        }
    }
    if (chosen == 0) {
        chosen = spare_.front();
        for (KeyCode code : spare_) {
            if (last_use_[code] < last_use_[chosen])
                chosen = code;
        }
        for (auto it = remapped_.begin(); it != remapped_.end(); ++it) {
            if (it->second == chosen) {
                remapped_.erase(it);
                break;
            }
        }
        XSync(display_, False);
        std::this_thread::sleep_for(kRemapSettle);
    }
    map_keycode(chosen, keysym);
    remapped_[keysym] = chosen;
    last_use_[chosen] = ++use_counter_;
    return KeyStroke{chosen, false};
}

void KeyboardMap::map_keycode(KeyCode keycode, KeySym keysym) {
    std::vector<KeySym> row(static_cast<std::size_t>(keysyms_per_keycode_), keysym);
    XChangeKeyboardMapping(display_, keycode, keysyms_per_keycode_, row.data(), 1);
}

void KeyboardMap::restore_remapped_keys() {
    if (remapped_.empty())
        return;
    std::vector<KeySym> empty(static_cast<std::size_t>(keysyms_per_keycode_), NoSymbol);
    for (const auto& [keysym, keycode] : remapped_) {
        XChangeKeyboardMapping(display_, keycode, keysyms_per_keycode_, empty.data(), 1);
    }
    remapped_.clear();
    last_use_.clear();
    XSync(display_, False);
}

}  // namespace tavrinel::platform::x11
