// One read of the system clipboard for the monitor: text with its HTML fragment, else an
// image, turned into a captured clip or one of the outcomes that say why there is none.
#pragma once

#include <optional>
#include <string>

#include "platform/api/clipboard.h"
#include "store/clip_records.h"

namespace tavrinel::capture {

inline constexpr const char* kInvalidImageSizeMessage = "Clipboard image data had an invalid size.";

struct ClipboardReadOutcome {
    enum class Kind {
        Captured,  // clip holds the clip built from the clipboard
        Nothing,   // no text and no image, a blank text, or an unreadable bitmap
        Occupied,  // the clipboard stayed busy
        Failed,    // error holds the message
    };
    Kind kind = Kind::Nothing;
    std::optional<store::CapturedClip> clip;
    std::string error;
};

// Waits on the clipboard's owner, another program, and may take long: hold no lock that
// others wait for across it.
ClipboardReadOutcome read_clipboard(platform::Clipboard& clipboard);

}  // namespace tavrinel::capture
