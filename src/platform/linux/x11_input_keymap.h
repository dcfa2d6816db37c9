// The core keyboard mapping as the typing backend uses it: keys of the current layout, and
// spare keycodes remapped to characters the layout lacks, with their original mapping kept.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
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

    // A spare keycode mapped to `keysym` at every level; reuses one already mapped to it.
    // When every spare keycode is taken, the least recently used one is remapped after the
    // display has been given time to deliver the keys sent with its earlier meaning.
    std::optional<KeyStroke> spare_stroke(KeySym keysym);

    // The keycode of a modifier or other named key of the layout; 0 when it has none.
    KeyCode keycode_of(KeySym keysym) const;

    bool has_remapped_keys() const { return !remapped_.empty(); }
    std::size_t spare_keycode_count() const { return spare_.size(); }

    // Gives every remapped keycode its original keysyms back (they were all NoSymbol).
    void restore_remapped_keys();

  private:
    const KeySym* keysyms_of(KeyCode keycode) const;
    void map_keycode(KeyCode keycode, KeySym keysym);

    Display* display_;
    int min_keycode_ = 8;
    int max_keycode_ = 255;
    int keysyms_per_keycode_ = 0;
    std::vector<KeySym> mapping_;  // keysyms_per_keycode_ entries per keycode from min_keycode_
    std::vector<KeyCode> spare_;
    std::unordered_map<KeySym, KeyCode> remapped_;
    std::unordered_map<KeyCode, std::uint64_t> last_use_;
    std::uint64_t use_counter_ = 0;
};

}  // namespace tavrinel::platform::x11
