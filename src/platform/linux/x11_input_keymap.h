// The core keyboard mapping as the typing backend uses it: keys of the current layout, and
// spare keycodes remapped to characters the layout lacks, with their original mapping kept.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <optional>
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
    explicit KeyboardMap(Display* display);
    KeyboardMap(const KeyboardMap&) = delete;
    KeyboardMap& operator=(const KeyboardMap&) = delete;

    // Re-reads the mapping (the layout may have changed). Only when nothing is remapped.
    void reload();

    // A key of the current layout that types `keysym` at its first or second (Shift) level.
    std::optional<KeyStroke> layout_stroke(KeySym keysym) const;

    // A spare keycode for `keysym`; reuses one already mapped to it. The new mappings are
    // sent by send_remaps(), which must come before the keys. A client may look a key up
    // only when it handles it (Xlib with XKB, as Tk uses it, reads the mapping then), so a
    // keycode that keys were sent on since the last settle() is never given another
    // character. Without a free keycode none is returned, unless `may_settle`: then the
    // chosen mappings are sent, it settles, and the least recently used keycode is taken.
    std::optional<KeyStroke> spare_stroke(KeySym keysym, bool may_settle);

    // Sends the mappings chosen since the last call as one change that spans every spare
    // keycode: Xlib with XKB drops a change notice that reaches it while it reads the keys of
    // an earlier one, so each notice must name all the keys that may have changed.
    void send_remaps();

    // Waits until the display has handled every request sent so far, then long enough for
    // clients to have handled the keys sent on spare keycodes.
    void settle();

    // The keycode of a modifier or other named key of the layout; 0 when it has none.
    KeyCode keycode_of(KeySym keysym) const;

    bool has_remapped_keys() const { return !remapped_.empty(); }
    std::size_t spare_keycode_count() const { return spare_.size(); }

    // Gives every remapped keycode its original keysyms back (they were all NoSymbol).
    void restore_remapped_keys();

  private:
    const KeySym* keysyms_of(KeyCode keycode) const;

    Display* display_;
    int min_keycode_ = 8;
    int max_keycode_ = 255;
    int keysyms_per_keycode_ = 0;
    std::vector<KeySym> mapping_;  // keysyms_per_keycode_ entries per keycode from min_keycode_
    std::vector<KeyCode> spare_;
    std::unordered_map<KeySym, KeyCode> remapped_;
    std::unordered_map<KeyCode, std::uint64_t> last_use_;
    // Keycodes whose keys clients may not have looked up yet (used since the last settle).
    std::unordered_set<KeyCode> in_flight_;
    // Chosen mappings not sent yet.
    std::map<KeyCode, KeySym> unsent_;
    std::uint64_t use_counter_ = 0;
};

}  // namespace tavrinel::platform::x11
