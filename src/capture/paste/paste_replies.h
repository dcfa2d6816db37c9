// The reply texts of "paste_clip", by the way the clip went and its stored content type.
#pragma once

#include <string>
#include <string_view>

namespace tavrinel::capture::paste {

enum class PasteWay {
    ClipboardStored,   // the stored form went by the clipboard
    ClipboardPlain,    // the plain text went by the clipboard
    Typed,             // the text was typed directly
    LargeByClipboard,  // direct typing was asked for but the text was too long
};

std::string paste_clip_reply(PasteWay way, std::string_view content_type);

}  // namespace tavrinel::capture::paste
