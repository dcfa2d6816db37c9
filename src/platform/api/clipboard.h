// The system clipboard as the core sees it: a change counter, raw reads and whole-content writes.
// Backends report raw outcomes; formats, hashes and rules of what to keep live in the core.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace tavrinel::platform {

enum class ClipboardReadStatus {
    Ok,        // value holds the content
    Absent,    // the clipboard holds no content of this kind
    Occupied,  // another program kept the clipboard busy through every attempt
    Failed,    // error holds the system's or library's message
    // Failures that the same owner gives again on every read; error holds the message.
    TooLarge,  // the content is larger than a read may take
    Unending,  // the owner was still sending when the read had to end
};

template <class T>
struct ClipboardRead {
    ClipboardReadStatus status = ClipboardReadStatus::Absent;
    T value{};
    std::string error;

    static ClipboardRead ok(T v) { return {ClipboardReadStatus::Ok, std::move(v), {}}; }
    static ClipboardRead absent() { return {ClipboardReadStatus::Absent, {}, {}}; }
    static ClipboardRead occupied() { return {ClipboardReadStatus::Occupied, {}, {}}; }
    static ClipboardRead failed(std::string message,
                                ClipboardReadStatus status = ClipboardReadStatus::Failed) {
        return {status, {}, std::move(message)};
    }
};

enum class ClipboardImageFormat {
    Png,  // a PNG file
    Bmp,  // a BMP file (a device-independent bitmap with its file header)
};

// Image bytes exactly as the clipboard offered them; decoding is the core's job.
struct ClipboardImage {
    ClipboardImageFormat format = ClipboardImageFormat::Png;
    std::vector<std::uint8_t> bytes;
};

// An encoded PNG with its pixel size, ready to be offered to other programs.
struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> png;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // A counter that changes whenever the clipboard content changes; 0 means the system has
    // no counter. Cheap; callable from any thread.
    virtual std::uint32_t sequence_number() = 0;

    // Blocks until sequence_number() differs from `last_seen` or `timeout` has passed, and
    // returns the counter then. Lets a poller end its wait early; may return early spuriously.
    virtual std::uint32_t wait_for_change(std::uint32_t last_seen,
                                          std::chrono::milliseconds timeout) = 0;

    // Reads wait on the program that owns the clipboard and may take long for large content;
    // a read is Occupied when that owner does not answer in time, and may be when another
    // owner takes the clipboard during it. Reads and writes may run at the same time on
    // different threads.

    // Plain text as UTF-8 bytes, as offered (not validated, not cut at NUL).
    virtual ClipboardRead<std::string> read_text() = 0;

    // The HTML offered beside the text (for the Windows format: the bytes between its
    // StartFragment and EndFragment offsets). Not validated.
    virtual ClipboardRead<std::string> read_html() = 0;

    // An image: PNG when offered, else a bitmap.
    virtual ClipboardRead<ClipboardImage> read_image() = 0;

    // The value of the hint by which the copying program (a password manager) says whether its
    // content may be kept (on X11 the target x-kde-passwordManagerHint), as offered; Absent
    // when it offers none.
    virtual ClipboardRead<std::string> read_privacy_hint() = 0;

    // Each write replaces the whole clipboard content and fails with the system's message.
    virtual Status write_text(std::string_view text) = 0;
    // The same, for a caller that gives the text up: a backend may offer it without a copy.
    virtual Status write_text_owned(std::string text) = 0;
    // `html_fragment` is offered in the platform's HTML format beside the plain text.
    virtual Status write_text_and_html(std::string_view text, std::string_view html_fragment) = 0;
    virtual Status write_image(const PngImage& image) = 0;
    // Empties the clipboard.
    virtual Status clear() = 0;
};

}  // namespace tavrinel::platform
