// The read order: the privacy hint, text (an image beside it is ignored), its HTML after it, an
// image only when no text is offered; broken PNGs and cut-short bitmaps are errors, other bad
// bitmaps nothing.
#include "capture/clipboard_read.h"

#include "common/image_codec.h"
#include "common/utf8.h"
#include "store/html_fragment.h"

namespace tavrinel::capture {
namespace {

using Kind = ClipboardReadOutcome::Kind;
using platform::ClipboardReadStatus;

// Shorter than a file header and an information header: the bitmap cannot be read at all.
constexpr std::size_t kSmallestBitmap = 14 + 40;

ClipboardReadOutcome outcome(Kind kind, std::string error = {}) {
    ClipboardReadOutcome result;
    result.kind = kind;
    result.error = std::move(error);
    return result;
}

// The outcome of a read that gave no value.
template <class T>
ClipboardReadOutcome not_read(const platform::ClipboardRead<T>& read) {
    switch (read.status) {
        case ClipboardReadStatus::Occupied:
            return outcome(Kind::Occupied);
        case ClipboardReadStatus::TooLarge:
        case ClipboardReadStatus::Unending:
            return outcome(Kind::Unreadable, read.error);
        default:
            return outcome(Kind::Failed, read.error);
    }
}

std::optional<std::string> read_html_fragment(platform::Clipboard& clipboard) {
    auto html = clipboard.read_html();
    if (html.status != ClipboardReadStatus::Ok || !is_valid_utf8(html.value)) {
        return std::nullopt;
    }
    return store::extract_html_fragment(html.value);
}

ClipboardReadOutcome read_image(platform::Clipboard& clipboard) {
    auto read = clipboard.read_image();
    if (read.status == ClipboardReadStatus::Absent)
        return outcome(Kind::Nothing);
    if (read.status != ClipboardReadStatus::Ok)
        return not_read(read);
    const platform::ClipboardImage& image = read.value;
    bool bitmap = image.format == platform::ClipboardImageFormat::Bmp;
    if (bitmap && image.bytes.size() < kSmallestBitmap) {
        return outcome(Kind::Failed, "Clipboard bitmap was shorter than its header.");
    }
    if (bitmap && bmp_pixel_data_is_short(image.bytes))
        return outcome(Kind::Failed, kInvalidImageSizeMessage);
    auto decoded = decode_image_rgba8(image.bytes);
    if (!decoded.ok()) {
        // A bitmap that cannot be read counts as no image; a broken PNG is an error.
        return bitmap ? outcome(Kind::Nothing) : outcome(Kind::Failed, decoded.error());
    }
    std::size_t needed = std::size_t{decoded->width} * decoded->height * 4;
    if (decoded->pixels.size() < needed)
        return outcome(Kind::Failed, kInvalidImageSizeMessage);
    auto clip = store::build_image_clip(*decoded, std::nullopt, std::nullopt);
    if (!clip.ok())
        return outcome(Kind::Failed, clip.error());
    ClipboardReadOutcome result = outcome(Kind::Captured);
    result.clip = std::move(clip).value();
    return result;
}

}  // namespace

ClipboardReadOutcome read_clipboard(platform::Clipboard& clipboard) {
    auto hint = clipboard.read_privacy_hint();
    if (hint.status == ClipboardReadStatus::Ok && hint.value == kSecretPrivacyHint)
        return outcome(Kind::Secret);
    if (hint.status != ClipboardReadStatus::Ok && hint.status != ClipboardReadStatus::Absent)
        return not_read(hint);
    auto text = clipboard.read_text();
    if (text.status == ClipboardReadStatus::Absent)
        return read_image(clipboard);
    if (text.status != ClipboardReadStatus::Ok)
        return not_read(text);
    std::string value = std::move(text.value);
    if (auto nul = value.find('\0'); nul != std::string::npos)
        value.resize(nul);
    if (Status valid = check_utf8(value); !valid.ok())
        return outcome(Kind::Failed, valid.error());
    auto clip = store::build_clipboard_text_clip(std::move(value), read_html_fragment(clipboard));
    if (!clip)
        return outcome(Kind::Nothing);
    ClipboardReadOutcome result = outcome(Kind::Captured);
    result.clip = std::move(clip);
    return result;
}

}  // namespace tavrinel::capture
