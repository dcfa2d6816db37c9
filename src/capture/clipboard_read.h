// One read of the system clipboard for the monitor: text with its HTML fragment, else an
// image, turned into a captured clip or one of the outcomes that say why there is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/api/clipboard.h"
#include "store/clip_records.h"

namespace tavrinel::capture {

inline constexpr const char* kInvalidImageSizeMessage = "Clipboard image data had an invalid size.";
// The value of the clipboard's privacy hint by which password managers mark a copied secret.
inline constexpr std::string_view kSecretPrivacyHint = "secret";

struct ClipboardReadOutcome {
    enum class Kind {
        Captured,  // clip holds the clip built from the clipboard
        Nothing,   // no text and no image, a blank text, or an unreadable bitmap
        Occupied,  // the clipboard stayed busy
        Failed,    // error holds the message
        // A read error that the same owner gives on every read (content over the size limit,
        // a transfer that never ends); error holds the message.
        Unreadable,
        // The copying program marked the content as a secret; nothing of it was read.
        Secret,
    };
    Kind kind = Kind::Nothing;
    std::optional<store::CapturedClip> clip;
    std::string error;
};

// Reads the privacy hint first: content marked secret is not read at all. Waits on the
// clipboard's owner, another program, and may take long: hold no lock that others wait for
// across it.
ClipboardReadOutcome read_clipboard(platform::Clipboard& clipboard);

}  // namespace tavrinel::capture
