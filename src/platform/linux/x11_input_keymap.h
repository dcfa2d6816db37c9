// The core keyboard mapping as the typing backend uses it: keys of the current layout, and
// spare keycodes remapped to characters the layout lacks, with their original mapping kept.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tavrinel::platform::x11 {

struct KeyStroke {
    KeyCode keycode = 0;
    bool shift = false;
};

// Not thread-safe: the owner serialises every call together with its use of the display.
class KeyboardMap {
  public:
    // `handled` (may be empty) asks the client that takes the keys whether it has handled
    // every key sent so far; true means it has.
    KeyboardMap(Display* display, std::function<bool()> handled);
    KeyboardMap(const KeyboardMap&) = delete;
    KeyboardMap& operator=(const KeyboardMap&) = delete;

    // Re-reads the mapping (the layout may have changed). Only when nothing is remapped.
    void reload();

    // A key of the current layout that types `keysym` at its first or second (Shift) level.
    std::optional<KeyStroke> layout_stroke(KeySym keysym) const;

    // A spare keycode for `keysym`, at its first level or, when `may_shift`, its second
    // (Shift) level: each spare keycode carries two characters. Reuses one already mapped to
    // it. The new mappings are sent by send_remaps(), which must come before the keys. A
    // client may look a key up only when it handles it (Xlib with XKB, as Tk uses it, reads
    // the mapping then), so a level that keys were sent on since the last settle() is never
    // given another character. Without a free level none is returned, unless `may_settle`:
    // then the chosen mappings are sent, it settles, and the least recently used is taken.
    std::optional<KeyStroke> spare_stroke(KeySym keysym, bool may_shift, bool may_settle);

    // Sends the mappings chosen since the last call as one change that spans every spare
    // keycode: Xlib with XKB drops a change notice that reaches it while it reads the keys of
    // an earlier one, so each notice must name all the keys that may have changed.
    void send_remaps();

    // Waits until the display has handled every request sent so far, then until the client
    // taking the keys says it has handled them, or (when it cannot say) long enough for
    // clients to have handled them.
    void settle();

    // The keycode of a modifier or other named key of the layout; 0 when it has none.
    KeyCode keycode_of(KeySym keysym) const;

    bool has_remapped_keys() const { return !owner_.empty(); }
    std::size_t spare_keycode_count() const { return spare_.size(); }

    // Gives every remapped keycode its original keysyms back (they were all NoSymbol).
    void restore_remapped_keys();

  private:
    const KeySym* keysyms_of(KeyCode keycode) const;
    std::array<KeySym, 2> levels_of(KeyCode keycode) const;

    Display* display_;
    std::function<bool()> handled_;
    int min_keycode_ = 8;
    int max_keycode_ = 255;
    int keysyms_per_keycode_ = 0;
    std::vector<KeySym> mapping_;  // keysyms_per_keycode_ entries per keycode from min_keycode_
    std::vector<KeyCode> spare_;
    // A level of a spare keycode: keycode * 2 + level (0 first, 1 Shift).
    using Slot = unsigned;
    std::unordered_map<KeySym, Slot> remapped_;
    std::unordered_map<Slot, KeySym> owner_;
    std::unordered_map<Slot, std::uint64_t> last_use_;
    // Levels whose keys clients may not have looked up yet (used since the last settle).
    std::unordered_set<Slot> in_flight_;
    // Keycodes whose levels changed since the last send_remaps().
    std::set<KeyCode> unsent_;
    std::uint64_t use_counter_ = 0;
};

}  // namespace tavrinel::platform::x11
