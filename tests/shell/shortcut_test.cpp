// Tests of the shortcut parser: modifier words, key forms, the canonical order and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/settings/shortcut.h"

namespace tavrinel::settings {
namespace {

// Folds a Result into one string, the canonical shortcut on success or the error message on
// failure, so each case is a single string comparison.
std::string outcome(std::string_view text) {
    Result<std::string> result = validate_shortcut(text);
    return result ? *result : result.error();
}

// Modifier words match in any case and map to four canonical names: every CmdOrCtrl-style combined
// alias becomes control, while Cmd and command alone become super and Option becomes alt.
TEST(Shortcut, ModifierAliases) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Shift+A", "shift+KeyA"},
        {"SHIFT+A", "shift+KeyA"},
        {"Ctrl+A", "control+KeyA"},
        {"control+A", "control+KeyA"},
        {"Alt+A", "alt+KeyA"},
        {"Option+A", "alt+KeyA"},
        {"Super+A", "super+KeyA"},
        {"Cmd+A", "super+KeyA"},
        {"command+A", "super+KeyA"},
        {"CmdOrCtrl+A", "control+KeyA"},
        {"CmdOrControl+A", "control+KeyA"},
        {"CommandOrCtrl+A", "control+KeyA"},
        {"commandorcontrol+A", "control+KeyA"},
    };
    // The input text is streamed into the failure message so a failing case names itself inside
    // the shared loop.
    for (const auto& [text, canonical] : cases)
        EXPECT_EQ(outcome(text), canonical) << text;
}

// Output always orders modifiers shift, control, alt, super, whatever the input order; spaces
// around parts and the whole text are trimmed, a repeated modifier collapses to one, a key without
// modifiers is accepted, and keys take forms such as KeyV, Digit5, ArrowUp, Escape, Comma, Numpad5
// and upper-case F24.
TEST(Shortcut, KeyFormsAndCanonicalOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Alt+Shift+V", "shift+alt+KeyV"},
        {"super+alt+ctrl+shift+v", "shift+control+alt+super+KeyV"},
        {"ctrl + shift + k", "shift+control+KeyK"},
        {"  Ctrl+V  ", "control+KeyV"},
        {"Ctrl+5", "control+Digit5"},
        {"Ctrl+KeyV", "control+KeyV"},
        {"Ctrl+Digit0", "control+Digit0"},
        {"Alt+F8", "alt+F8"},
        {"Alt+f24", "alt+F24"},
        {"Alt+Space", "alt+Space"},
        {"Alt+Up", "alt+ArrowUp"},
        {"Alt+ArrowUp", "alt+ArrowUp"},
        {"Alt+Esc", "alt+Escape"},
        {"Alt+,", "alt+Comma"},
        {"Alt+Num5", "alt+Numpad5"},
        {"V", "KeyV"},
        {"Shift+Ctrl+Shift+V", "shift+control+KeyV"},
    };
    for (const auto& [text, canonical] : cases)
        EXPECT_EQ(outcome(text), canonical) << text;
}

TEST(Shortcut, Errors) {
    // Empty or whitespace-only text gets its own message without the shortcut quoted.
    EXPECT_EQ(outcome(""), "Shortcut cannot be empty.");
    EXPECT_EQ(outcome(" \t "), "Shortcut cannot be empty.");
    // Other errors quote the input trimmed: " Ctrl+Nope " appears as 'Ctrl+Nope'.
    EXPECT_EQ(outcome(" Ctrl+Nope "), "Invalid shortcut 'Ctrl+Nope': \"Nope\" is not a known key");
    // Text made only of modifiers has no key.
    EXPECT_EQ(outcome("Ctrl+Shift"),
              "Invalid shortcut 'Ctrl+Shift': a shortcut needs a key after its modifiers");
    // A doubled or trailing '+' leaves an empty part, reported as its own error rather than as an
    // unknown key.
    EXPECT_EQ(outcome("Ctrl++V"),
              "Invalid shortcut 'Ctrl++V': found an empty part between '+' signs");
    EXPECT_EQ(outcome("Ctrl+V+"),
              "Invalid shortcut 'Ctrl+V+': found an empty part between '+' signs");
    // Only the last part may be a key, so the error names the first key, "V", as appearing before
    // the end.
    EXPECT_EQ(outcome("V+K"),
              "Invalid shortcut 'V+K': a shortcut has exactly one key, but \"V\" comes before the "
              "end");
    // F24 passes above while F25 is refused, so function keys are accepted up to F24.
    EXPECT_EQ(outcome("Alt+F25"), "Invalid shortcut 'Alt+F25': \"F25\" is not a known key");
}

}  // namespace
}  // namespace tavrinel::settings
