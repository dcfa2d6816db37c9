// Keyboard mapping reads and spare-keycode remapping for synthetic typing.
// A remapped keycode keeps its new keysym until restore_remapped_keys(), so repeated
// characters reuse it and clients that read the mapping late still see the right symbol; it
// is remapped to another only after a settle.
#include "platform/linux/x11_input_keymap.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>
#include <utility>

namespace tavrinel::platform::x11 {
namespace {

// Time given to clients that cannot be asked to look up the keys sent on a keycode before it
// is remapped again. Some (Xlib with XKB, as Tk uses it) read the mapping only when they
// handle the key, so a busy client must have had time to get there.
constexpr std::chrono::milliseconds kRemapSettle{250};

}  // namespace

KeyboardMap::KeyboardMap(Display* display, std::function<bool()> handled)
    : display_(display), handled_(std::move(handled)) {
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

std::optional<KeyStroke> KeyboardMap::spare_stroke(KeySym keysym, bool may_shift, bool may_settle) {
    const auto stroke_of = [](Slot slot) {
        return KeyStroke{static_cast<KeyCode>(slot / 2), slot % 2 == 1};
    };
    if (auto found = remapped_.find(keysym);
        found != remapped_.end() && (may_shift || found->second % 2 == 0)) {
        last_use_[found->second] = ++use_counter_;
        in_flight_.insert(found->second);
        return stroke_of(found->second);
    }
    // A level never used in this typing, else the least recently used one whose keys have
    // been handled.
    std::optional<Slot> chosen;
    for (int level = 0; level < (may_shift ? 2 : 1) && !chosen; ++level) {
        for (KeyCode code : spare_) {
            const Slot slot = Slot{code} * 2 + static_cast<Slot>(level);
            if (!last_use_.contains(slot)) {
                chosen = slot;
                break;
            }
        }
    }
    if (!chosen) {
        for (const auto& [slot, used] : last_use_) {
            if ((may_shift || slot % 2 == 0) && !in_flight_.contains(slot) &&
                (!chosen || used < last_use_[*chosen]))
                chosen = slot;
        }
    }
    if (!chosen) {
        if (!may_settle || spare_.empty())
            return std::nullopt;
        send_remaps();
        settle();
        return spare_stroke(keysym, may_shift, false);
    }
    if (auto old = owner_.find(*chosen); old != owner_.end()) {
        if (auto mapped = remapped_.find(old->second);
            mapped != remapped_.end() && mapped->second == *chosen)
            remapped_.erase(mapped);
    }
    owner_[*chosen] = keysym;
    remapped_[keysym] = *chosen;
    last_use_[*chosen] = ++use_counter_;
    in_flight_.insert(*chosen);
    unsent_.insert(static_cast<KeyCode>(*chosen / 2));
    return stroke_of(*chosen);
}

// The two levels of a spare keycode as chosen: a lone first level is repeated (so that
// clients reading the core mapping do not change its case); no level gives NoSymbol twice.
std::array<KeySym, 2> KeyboardMap::levels_of(KeyCode keycode) const {
    const auto find = [&](Slot slot) {
        auto found = owner_.find(slot);
        return found == owner_.end() ? KeySym{NoSymbol} : found->second;
    };
    const KeySym first = find(Slot{keycode} * 2);
    const KeySym second = find(Slot{keycode} * 2 + 1);
    return {first, second == NoSymbol ? first : second};
}

void KeyboardMap::send_remaps() {
    if (unsent_.empty())
        return;
    XkbDescPtr xkb = XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd);
    if (xkb == nullptr || xkb->map == nullptr) {
        // No keyboard extension: its clients' fault cannot arise; one core change per key.
        if (xkb != nullptr)
            XkbFreeKeyboard(xkb, 0, True);
        for (KeyCode keycode : unsent_) {
            const std::array<KeySym, 2> levels = levels_of(keycode);
            std::vector<KeySym> row(static_cast<std::size_t>(keysyms_per_keycode_));
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = levels[i % 2];
            XChangeKeyboardMapping(display_, keycode, keysyms_per_keycode_, row.data(), 1);
        }
        unsent_.clear();
        return;
    }
    for (KeyCode keycode : unsent_) {
        // One group of two levels, or no group.
        const std::array<KeySym, 2> levels = levels_of(keycode);
        const int groups = levels[0] == NoSymbol ? 0 : 1;
        // Room for the symbols first: the resize judges by the key's present layout.
        KeySym* syms = XkbResizeKeySyms(xkb, keycode, 2 * groups);
        if (syms == nullptr)
            continue;
        if (groups > 0) {
            syms[0] = levels[0];
            syms[1] = levels[1];
        }
        XkbSymMapPtr key = &xkb->map->key_sym_map[keycode];
        key->kt_index[0] = XkbTwoLevelIndex;
        key->group_info = static_cast<unsigned char>(XkbSetNumGroups(0, groups));
        key->width = 2;
    }
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = spare_.front();
    changes.num_key_syms = static_cast<unsigned char>(spare_.back() - spare_.front() + 1);
    XkbChangeMap(display_, xkb, &changes);
    XkbFreeKeyboard(xkb, 0, True);
    unsent_.clear();
}

void KeyboardMap::settle() {
    XSync(display_, False);
    if (!handled_ || !handled_())
        std::this_thread::sleep_for(kRemapSettle);
    in_flight_.clear();
}

void KeyboardMap::restore_remapped_keys() {
    if (owner_.empty())
        return;
    for (const auto& [slot, keysym] : owner_)
        unsent_.insert(static_cast<KeyCode>(slot / 2));
    owner_.clear();
    send_remaps();
    remapped_.clear();
    last_use_.clear();
    in_flight_.clear();
    XSync(display_, False);
}

}  // namespace tavrinel::platform::x11
