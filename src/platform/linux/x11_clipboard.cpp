// Maps the api's reads and writes onto X11 selection targets: UTF8_STRING (STRING as the
// Latin-1 fallback), text/html, image/png, image/bmp and the password managers' hint; raw
// outcomes only, no content rules.
#include "platform/linux/x11_clipboard.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace tavrinel::platform::x11 {
namespace {

constexpr const char* kTruncatedMessage =
    "The clipboard owner stopped sending data before the transfer was complete.";
constexpr const char* kTooLargeMessage =
    "The clipboard content is larger than a clipboard read may take.";
constexpr const char* kTooSlowMessage =
    "The clipboard owner was still sending data when the clipboard read had to end.";

// Offered by password managers beside a copied password; its value says whether to keep it.
constexpr const char* kPrivacyHintTarget = "x-kde-passwordManagerHint";

// Compares each listed target with `name` by content, so only an exact, case-sensitive match
// counts as offered.
bool offers(const std::vector<std::string>& targets, const char* name) {
    return std::find(targets.begin(), targets.end(), name) != targets.end();
}

// The outcome of a whole read attempt before the data is looked at.
template <class T>
ClipboardRead<T> status_only(SelectionReadStatus status) {
    // Callers pass only statuses other than kOk. A timeout or a change of owner during the read
    // reports the clipboard as occupied rather than broken. Cut-off, oversized and never-ending
    // transfers fail with their own messages, and any other status reads as no content.
    switch (status) {
        case SelectionReadStatus::kTimedOut:
        case SelectionReadStatus::kOwnerChanged:
            return ClipboardRead<T>::occupied();
        case SelectionReadStatus::kTruncated:
            return ClipboardRead<T>::failed(kTruncatedMessage);
        case SelectionReadStatus::kTooLarge:
            return ClipboardRead<T>::failed(kTooLargeMessage, ClipboardReadStatus::TooLarge);
        case SelectionReadStatus::kTooSlow:
            return ClipboardRead<T>::failed(kTooSlowMessage, ClipboardReadStatus::Unending);
        default:
            return ClipboardRead<T>::absent();
    }
}

// Every Latin-1 byte is one code point. Bytes below 0x80 are copied, and higher ones become two
// UTF-8 bytes, so the output can reach twice the reserved size. For example, 0xE9 becomes
// 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

// ICCCM STRING is Latin-1; characters outside it become '?'.
std::string utf8_to_latin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<uint8_t>(text[i]);
        // The sequence length comes from the lead byte alone. The bytes that follow are skipped by
        // that count without being checked.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Only lead bytes 0xC2 and 0xC3 encode U+0080 to U+00FF, the upper half of Latin-1, and
        // they need a second byte present. For example, C3 A9 gives ((0xC3&0x1F)<<6)|(0xA9&0x3F) =
        // 0xC0|0x29 = 0xE9.
        if (length == 2 && i + 1 < text.size() && lead >= 0xC2 && lead <= 0xC3) {
            out.push_back(static_cast<char>(((lead & 0x1F) << 6) | (text[i + 1] & 0x3F)));
        } else {
            // A whole multi-byte sequence outside Latin-1, or one cut short, turns into a single
            // '?'.
            out.push_back(length == 1 ? text[i] : '?');
        }
        // The min keeps `i` from stepping past the end when the text ends partway through a
        // sequence.
        i += std::min(length, text.size() - i);
    }
    return out;
}

// ASCII reads the same in Latin-1: such a text offers one copy of its bytes for every target.
// The text itself is what the UTF-8 targets serve.
std::vector<OfferedTarget> text_targets(std::string text) {
    // The shared pointer lets the same buffer back several targets without copying the text.
    auto utf8 = std::make_shared<const std::string>(std::move(text));
    const bool ascii = std::all_of(utf8->begin(), utf8->end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // For pure ASCII text the STRING target reuses the UTF-8 buffer, so no converted copy is made.
    auto latin1 = ascii ? utf8 : std::make_shared<const std::string>(utf8_to_latin1(*utf8));
    return {{"UTF8_STRING", "UTF8_STRING", utf8},
            {"TEXT", "UTF8_STRING", utf8},
            {"STRING", "STRING", std::move(latin1)}};
}

}  // namespace

Result<std::unique_ptr<X11Clipboard>> X11Clipboard::create(const std::string& display_name,
                                                           SelectionReadLimits limits) {
    // The watcher, reader and owner each open their own connection to the same display name. The
    // clipboard is built only if all three succeed.
    TAVRINEL_TRY(auto watcher, X11SelectionWatcher::create(display_name));
    TAVRINEL_TRY(auto reader, X11SelectionReader::create(display_name, limits));
    TAVRINEL_TRY(auto owner, X11SelectionOwner::create(display_name));
    return std::unique_ptr<X11Clipboard>(
        new X11Clipboard(std::move(watcher), std::move(reader), std::move(owner)));
}

std::uint32_t X11Clipboard::sequence_number() {
    return watcher_->sequence();
}

std::uint32_t X11Clipboard::wait_for_change(std::uint32_t last_seen,
                                            std::chrono::milliseconds timeout) {
    return watcher_->wait_for_change(last_seen, timeout);
}

ClipboardRead<std::string> X11Clipboard::read_text() {
    const auto started = std::chrono::steady_clock::now();
    // The watcher's current sequence goes with the targets request. `started` is shared with the
    // data read that follows, so both reads run from the same moment.
    TargetsRead targets = reader_->read_targets(watcher_->sequence(), started);
    if (targets.status != SelectionReadStatus::kOk) {
        return status_only<std::string>(targets.status);
    }
    // UTF8_STRING is preferred. STRING is read only when no UTF-8 target is offered, and its
    // Latin-1 bytes are then converted so callers always get UTF-8.
    bool utf8 = offers(targets.targets, "UTF8_STRING");
    if (!utf8 && !offers(targets.targets, "STRING"))
        return ClipboardRead<std::string>::absent();
    SelectionTextRead read = reader_->read_text(utf8 ? "UTF8_STRING" : "STRING", started);
    if (read.status != SelectionReadStatus::kOk)
        return status_only<std::string>(read.status);
    if (!utf8)
        return ClipboardRead<std::string>::ok(latin1_to_utf8(read.bytes));
    return ClipboardRead<std::string>::ok(std::move(read.bytes));
}

// Serves targets whose bytes are returned as the owner sent them, with no conversion. An unlisted
// target gives absent, not an error.
ClipboardRead<std::string> X11Clipboard::read_offered(const char* target) {
    const auto started = std::chrono::steady_clock::now();
    TargetsRead targets = reader_->read_targets(watcher_->sequence(), started);
    if (targets.status != SelectionReadStatus::kOk) {
        return status_only<std::string>(targets.status);
    }
    if (!offers(targets.targets, target))
        return ClipboardRead<std::string>::absent();
    SelectionTextRead read = reader_->read_text(target, started);
    if (read.status != SelectionReadStatus::kOk)
        return status_only<std::string>(read.status);
    return ClipboardRead<std::string>::ok(std::move(read.bytes));
}

ClipboardRead<std::string> X11Clipboard::read_html() {
    return read_offered("text/html");
}

ClipboardRead<std::string> X11Clipboard::read_privacy_hint() {
    return read_offered(kPrivacyHintTarget);
}

ClipboardRead<ClipboardImage> X11Clipboard::read_image() {
    const auto started = std::chrono::steady_clock::now();
    TargetsRead targets = reader_->read_targets(watcher_->sequence(), started);
    if (targets.status != SelectionReadStatus::kOk) {
        return status_only<ClipboardImage>(targets.status);
    }
    ClipboardImage image;
    const char* target = nullptr;
    // PNG wins when both image formats are offered. BMP is used only as the fallback, and any
    // other image target counts as no image.
    if (offers(targets.targets, "image/png")) {
        target = "image/png";
        image.format = ClipboardImageFormat::Png;
    } else if (offers(targets.targets, "image/bmp")) {
        target = "image/bmp";
        image.format = ClipboardImageFormat::Bmp;
    } else {
        return ClipboardRead<ClipboardImage>::absent();
    }
    // The image is fetched with the plain read, not the text read used for the text targets.
    SelectionRead read = reader_->read(target, started);
    if (read.status != SelectionReadStatus::kOk)
        return status_only<ClipboardImage>(read.status);
    image.bytes = std::move(read.bytes);
    return ClipboardRead<ClipboardImage>::ok(std::move(image));
}

Result<void> X11Clipboard::write_text(std::string_view text) {
    return write_text_owned(std::string(text));
}

Result<void> X11Clipboard::write_text_owned(std::string text) {
    // The write replaces the selection's owner and its targets, so the target list the reader
    // holds is dropped before offering.
    reader_->forget_targets();
    return owner_->offer(text_targets(std::move(text)));
}

Result<void> X11Clipboard::write_text_and_html(std::string_view text,
                                               std::string_view html_fragment) {
    // The HTML is offered next to the three text targets, so plain-text readers still get the
    // text.
    std::vector<OfferedTarget> targets = text_targets(std::string(text));
    targets.push_back(
        {"text/html", "text/html", std::make_shared<const std::string>(html_fragment)});
    reader_->forget_targets();
    return owner_->offer(std::move(targets));
}

Result<void> X11Clipboard::write_image(const PngImage& image) {
    // The PNG bytes are copied into a shared buffer. Only image/png is offered, never BMP.
    auto png = std::make_shared<const std::string>(image.png.begin(), image.png.end());
    reader_->forget_targets();
    return owner_->offer({{"image/png", "image/png", png}});
}

Result<void> X11Clipboard::clear() {
    // As with writes, the reader forgets the old targets before the owner gives up the selection.
    reader_->forget_targets();
    return owner_->clear();
}

bool X11Clipboard::serving_own_write() {
    return owner_->serving();
}

}  // namespace tavrinel::platform::x11
