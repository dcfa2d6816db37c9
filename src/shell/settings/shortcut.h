// The global-shortcut text: parts joined by "+", modifiers first, exactly one key last; and its
// canonical text ("shift+control+alt+super+" in that order, then the key's UI Events code).
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::settings {

struct Shortcut {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
    std::string code;  // UI Events code name, e.g. "KeyV", "Digit5", "F8", "ArrowUp"

    bool operator==(const Shortcut&) const = default;
};

// Parses untrimmed parts; the error is the parser's own message (without any prefix).
Result<Shortcut> parse_shortcut(std::string_view text);

std::string canonical_shortcut_text(const Shortcut& shortcut);

// The canonical text of `text`, or "Shortcut cannot be empty." or
// "Invalid shortcut '{trimmed text}': {parser's message}".
Result<std::string> validate_shortcut(std::string_view text);

}  // namespace tavrinel::settings
