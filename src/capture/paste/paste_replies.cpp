// Reply texts of "paste_clip". An image only ever goes by the clipboard in its stored form.
#include "capture/paste/paste_replies.h"

namespace tavrinel::capture::paste {

std::string paste_clip_reply(PasteWay way, std::string_view content_type) {
    // Only the exact stored types "url" and "image" change the wording; any other type reads as
    // text.
    const bool link = content_type == "url";
    const bool image = content_type == "image";
    switch (way) {
        case PasteWay::ClipboardStored:
            if (link)
                return "Link pasted back into the previous app.";
            // Image wording exists only in this branch; an image clip reported under any other way
            // gets the text wording.
            if (image)
                return "Image pasted back into the previous app.";
            return "Text pasted back into the previous app.";
        case PasteWay::ClipboardPlain:
            return link ? "Link pasted as plain text into the previous app."
                        : "Text pasted as plain text into the previous app.";
        case PasteWay::Typed:
            return link ? "Link typed directly into the previous app."
                        : "Text typed directly into the previous app.";
        case PasteWay::LargeByClipboard:
            return link ? "Large link content used standard clipboard paste instead of direct "
                          "typing to keep Tavrinel responsive."
                        : "Large text used standard clipboard paste instead of direct typing to "
                          "keep Tavrinel responsive.";
    }
    // Reached only for a value outside the enumerators, which gives an empty reply.
    return {};
}

}  // namespace tavrinel::capture::paste
