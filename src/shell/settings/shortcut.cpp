// Shortcut parsing: modifier words in any letter case, keys by UI Events code name or by their
// short forms ("V", "5", "Up", ","); the canonical text fixes the modifier order.
#include "shell/settings/shortcut.h"

#include <array>
#include <optional>
#include <vector>

#include "common/utf8.h"

namespace tavrinel::settings {
namespace {

// Several spellings map to one kind; modifier_of decides which.
enum class Modifier { shift, control, alt, super };

// Only ASCII a–z are changed. Other bytes, including those of multi-byte UTF-8 characters, are
// copied as they are, so a non-ASCII part later matches no modifier and no key.
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Expects text already upper-cased by ascii_upper. The CmdOrCtrl family counts as control, Cmd and
// Command as super, and Option as alt; for example "cmdOrCtrl" becomes "CMDORCTRL", which is
// control.
std::optional<Modifier> modifier_of(const std::string& upper) {
    if (upper == "SHIFT")
        return Modifier::shift;
    if (upper == "CTRL" || upper == "CONTROL" || upper == "CMDORCTRL" || upper == "CMDORCONTROL" ||
        upper == "COMMANDORCTRL" || upper == "COMMANDORCONTROL") {
        return Modifier::control;
    }
    if (upper == "ALT" || upper == "OPTION")
        return Modifier::alt;
    if (upper == "SUPER" || upper == "CMD" || upper == "COMMAND")
        return Modifier::super;
    return std::nullopt;
}

// One accepted spelling and its code name. Several spellings may share a code, as "ESC" and
// "ESCAPE" do.
struct KeyAlias {
    std::string_view upper;  // accepted spelling, upper case
    std::string_view code;
};

// Code names (upper-cased) and short forms of the keys that are not letters, digits or F-keys.
constexpr KeyAlias kKeys[] = {
    {"BACKQUOTE", "Backquote"},
    {"`", "Backquote"},
    {"BACKSLASH", "Backslash"},
    {"\\", "Backslash"},
    {"BRACKETLEFT", "BracketLeft"},
    {"[", "BracketLeft"},
    {"BRACKETRIGHT", "BracketRight"},
    {"]", "BracketRight"},
    {"COMMA", "Comma"},
    {",", "Comma"},
    {"EQUAL", "Equal"},
    {"=", "Equal"},
    {"MINUS", "Minus"},
    {"-", "Minus"},
    {"PERIOD", "Period"},
    {".", "Period"},
    {"QUOTE", "Quote"},
    {"'", "Quote"},
    {"SEMICOLON", "Semicolon"},
    {";", "Semicolon"},
    {"SLASH", "Slash"},
    {"/", "Slash"},
    {"BACKSPACE", "Backspace"},
    {"CAPSLOCK", "CapsLock"},
    {"ENTER", "Enter"},
    {"RETURN", "Enter"},
    {"SPACE", "Space"},
    {"TAB", "Tab"},
    {"DELETE", "Delete"},
    {"DEL", "Delete"},
    {"END", "End"},
    {"HOME", "Home"},
    {"INSERT", "Insert"},
    {"PAGEDOWN", "PageDown"},
    {"PAGEUP", "PageUp"},
    {"PRINTSCREEN", "PrintScreen"},
    {"SCROLLLOCK", "ScrollLock"},
    {"NUMLOCK", "NumLock"},
    {"PAUSE", "Pause"},
    {"ESCAPE", "Escape"},
    {"ESC", "Escape"},
    {"ARROWDOWN", "ArrowDown"},
    {"DOWN", "ArrowDown"},
    {"ARROWLEFT", "ArrowLeft"},
    {"LEFT", "ArrowLeft"},
    {"ARROWRIGHT", "ArrowRight"},
    {"RIGHT", "ArrowRight"},
    {"ARROWUP", "ArrowUp"},
    {"UP", "ArrowUp"},
    {"NUMPADADD", "NumpadAdd"},
    {"NUMADD", "NumpadAdd"},
    {"NUMPADDECIMAL", "NumpadDecimal"},
    {"NUMDECIMAL", "NumpadDecimal"},
    {"NUMPADDIVIDE", "NumpadDivide"},
    {"NUMDIVIDE", "NumpadDivide"},
    {"NUMPADENTER", "NumpadEnter"},
    {"NUMENTER", "NumpadEnter"},
    {"NUMPADEQUAL", "NumpadEqual"},
    {"NUMEQUAL", "NumpadEqual"},
    {"NUMPADMULTIPLY", "NumpadMultiply"},
    {"NUMMULTIPLY", "NumpadMultiply"},
    {"NUMPADSUBTRACT", "NumpadSubtract"},
    {"NUMSUBTRACT", "NumpadSubtract"},
    {"AUDIOVOLUMEDOWN", "AudioVolumeDown"},
    {"VOLUMEDOWN", "AudioVolumeDown"},
    {"AUDIOVOLUMEUP", "AudioVolumeUp"},
    {"VOLUMEUP", "AudioVolumeUp"},
    {"AUDIOVOLUMEMUTE", "AudioVolumeMute"},
    {"VOLUMEMUTE", "AudioVolumeMute"},
    {"MEDIAPLAYPAUSE", "MediaPlayPause"},
    {"MEDIASTOP", "MediaStop"},
    {"MEDIATRACKNEXT", "MediaTrackNext"},
    {"MEDIATRACKPREVIOUS", "MediaTrackPrevious"},
};

// Empty text gives false, so a prefix with nothing after it never counts as a number.
bool all_digits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The checks run in order: letters, "KEYx", digits, "DIGITn", numpad digits, F-keys, then the
// table. For example, "NUM5" fails the NUMPAD length test (7), passes the NUM one (4), and gives
// "Numpad5".
std::optional<std::string> key_code_of(const std::string& upper) {
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z')
        return "Key" + upper;
    if (upper.size() == 4 && upper.starts_with("KEY") && upper[3] >= 'A' && upper[3] <= 'Z') {
        return "Key" + upper.substr(3);
    }
    if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9')
        return "Digit" + upper;
    if (upper.size() == 6 && upper.starts_with("DIGIT") && all_digits(upper.substr(5))) {
        return "Digit" + upper.substr(5);
    }
    for (std::string_view prefix : {"NUMPAD", "NUM"}) {
        if (upper.size() == prefix.size() + 1 && upper.starts_with(prefix) &&
            all_digits(upper.substr(prefix.size()))) {
            return "Numpad" + upper.substr(prefix.size());
        }
    }
    // Only one or two digits without a leading zero reach stoi, so "F0" and "F05" are refused
    // here. "F25" parses to 25, fails the range check, finds no table entry, and ends as unknown.
    if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F' && all_digits(upper.substr(1)) &&
        upper[1] != '0') {
        int number = std::stoi(upper.substr(1));
        if (number >= 1 && number <= 24)
            return "F" + std::to_string(number);
    }
    // A linear scan; the first entry with an equal spelling wins.
    for (const KeyAlias& alias : kKeys) {
        if (alias.upper == upper)
            return std::string(alias.code);
    }
    return std::nullopt;
}

}  // namespace

// Every '+' splits, so '+' itself can never be a key: "ctrl++" gives an empty last part and fails.
Result<Shortcut> parse_shortcut(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        // On the last pass plus is npos, so plus - start wraps to a huge count and substr takes
        // the rest of the text.
        parts.push_back(trim_unicode_whitespace(text.substr(start, plus - start)));
        if (plus == std::string_view::npos)
            break;
        start = plus + 1;
    }
    // Empty parts are refused before any part is interpreted, so " + v" fails here rather than on
    // its key.
    for (std::string_view part : parts) {
        if (part.empty())
            return fail("found an empty part between '+' signs");
    }
    Shortcut shortcut;
    // A repeated modifier only sets its flag again, so "ctrl+control+v" parses the same as
    // "ctrl+v".
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::string upper = ascii_upper(part);
        bool last = i + 1 == parts.size();
        if (std::optional<Modifier> modifier = modifier_of(upper)) {
            // A lone modifier, such as "shift", or a trailing one, such as "ctrl+shift", fails
            // here.
            if (last)
                return fail("a shortcut needs a key after its modifiers");
            switch (*modifier) {
                case Modifier::shift:
                    shortcut.shift = true;
                    break;
                case Modifier::control:
                    shortcut.control = true;
                    break;
                case Modifier::alt:
                    shortcut.alt = true;
                    break;
                case Modifier::super:
                    shortcut.super = true;
                    break;
            }
            continue;
        }
        // The unknown-key test comes before the position test. So "foo+v" reports "foo" in its
        // original case, while "q+v" reports that "q" comes before the end.
        std::optional<std::string> code = key_code_of(upper);
        if (!code)
            return fail("\"" + std::string(part) + "\" is not a known key");
        if (!last)
            return fail("a shortcut has exactly one key, but \"" + std::string(part) +
                        "\" comes before the end");
        shortcut.code = std::move(*code);
    }
    // code is always set here: the last part is non-empty and is either a key or a failure.
    return shortcut;
}

// The input order of the modifiers is lost; for example, "Alt+ctrl+v" becomes "control+alt+KeyV".
std::string canonical_shortcut_text(const Shortcut& shortcut) {
    std::string text;
    if (shortcut.shift)
        text += "shift+";
    if (shortcut.control)
        text += "control+";
    if (shortcut.alt)
        text += "alt+";
    if (shortcut.super)
        text += "super+";
    text += shortcut.code;
    return text;
}

// The whole text is trimmed first, so an all-whitespace text gets the empty message rather than
// the parser's empty-part error.
Result<std::string> validate_shortcut(std::string_view text) {
    std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return fail("Shortcut cannot be empty.");
    Result<Shortcut> shortcut = parse_shortcut(trimmed);
    if (!shortcut) {
        return fail("Invalid shortcut '" + std::string(trimmed) + "': " + shortcut.error());
    }
    return canonical_shortcut_text(*shortcut);
}

}  // namespace tavrinel::settings
