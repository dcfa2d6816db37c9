// Clip writes. The suppressed hash is always the one the monitor will compute on reading the
// write back: the type is re-derived from the text, and the HTML is the fragment as re-read.
#include "capture/clipboard_writes.h"

#include "common/image_codec.h"
#include "common/utf8.h"
#include "store/clip_queries.h"
#include "store/html_fragment.h"

namespace tavrinel::capture {
namespace {

// Chooses url or text from the text alone, as a clip read back from the clipboard would get, so
// the stored clip's own content_type never enters the hash.
std::string read_back_content_type(std::string_view text) {
    return std::string(store::is_url_text(text) ? store::kContentTypeUrl : store::kContentTypeText);
}

// Hashes the text's bytes unchanged, together with the derived type and the optional fragment.
std::string text_hash(std::string_view text, std::optional<std::string_view> html) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return store::compute_content_hash(read_back_content_type(text), bytes, html);
}

}  // namespace

Result<store::StoredClip> load_unlocked_clip(const std::filesystem::path& db_path,
                                             std::int64_t id) {
    TAVRINEL_TRY(auto clip, store::load_clip_by_id(db_path, id));
    // Only clips that are not locked reach the clipboard; a locked clip fails here.
    if (clip.is_locked)
        return fail(kLockedClipMessage);
    return clip;
}

Result<std::string> plain_text_of_clip(const store::StoredClip& clip) {
    if (clip.content_type == store::kContentTypeImage)
        return fail(kImageAsPlainTextMessage);
    return utf8_text_from_bytes(clip.raw_data);
}

Result<ClipboardPayload> prepare_clip_payload(const store::StoredClip& clip) {
    ClipboardPayload payload;
    if (clip.content_type == store::kContentTypeImage) {
        // An image is decoded and then encoded to PNG again, and the hash is taken over those new
        // PNG bytes, so it matches what the clipboard will hold rather than the stored bytes.
        TAVRINEL_TRY(auto decoded, decode_image_rgba8(clip.raw_data));
        TAVRINEL_TRY(auto png, encode_png(decoded));
        payload.kind = ClipboardPayload::Kind::Image;
        payload.read_back_hash =
            store::compute_content_hash(store::kContentTypeImage, png, std::nullopt);
        payload.image = platform::PngImage{decoded.width, decoded.height, std::move(png)};
        return payload;
    }
    // Text must decode as UTF-8; otherwise the payload fails with the decoder's message.
    TAVRINEL_TRY(payload.text, utf8_text_from_bytes(clip.raw_data));
    std::optional<std::string> fragment;
    if (clip.rich_text_html)
        fragment = store::extract_html_fragment(*clip.rich_text_html);
    // A stored HTML that yields no fragment leaves the payload as Text, hashed without HTML.
    if (fragment) {
        payload.kind = ClipboardPayload::Kind::TextAndHtml;
        payload.html_fragment = std::move(*fragment);
        // The monitor runs the fragment it reads through the same extraction.
        payload.read_back_hash =
            text_hash(payload.text, store::extract_html_fragment(payload.html_fragment));
    } else {
        payload.read_back_hash = text_hash(payload.text, std::nullopt);
    }
    return payload;
}

Status write_payload(platform::Clipboard& clipboard, ClipboardLock& lock, ClipboardPayload payload,
                     std::chrono::milliseconds lock_wait) {
    // The lock guard lives until return, so it covers the clipboard write, and lock_for_write has
    // already counted this write before the write starts.
    TAVRINEL_TRY(auto held, lock_for_write(lock, lock_wait));
    switch (payload.kind) {
        case ClipboardPayload::Kind::Image:
            return clipboard.write_image(payload.image);
        case ClipboardPayload::Kind::TextAndHtml:
            return clipboard.write_text_and_html(payload.text, payload.html_fragment);
        case ClipboardPayload::Kind::Text:
            // Text leaves the switch and is moved into write_text_owned below.
            break;
    }
    return clipboard.write_text_owned(std::move(payload.text));
}

Status write_clip_to_clipboard(platform::Clipboard& clipboard, const store::StoredClip& clip,
                               ClipboardLock& lock) {
    TAVRINEL_TRY(auto payload, prepare_clip_payload(clip));
    return write_payload(clipboard, lock, std::move(payload));
}

Status write_clipboard_text(const ClipboardAccess& access, std::string text) {
    TAVRINEL_TRY(auto held, lock_for_write(*access.clipboard_lock, access.lock_wait));
    return access.clipboard->write_text_owned(std::move(text));
}

Result<store::StoredClip> copy_clip_as_plain_text(const ClipboardAccess& access, std::int64_t id) {
    TAVRINEL_TRY(auto clip, load_unlocked_clip(access.db_path, id));
    TAVRINEL_TRY(auto text, plain_text_of_clip(clip));
    // The suppressed lock is taken and released before the write takes the clipboard lock, so the
    // two are never held together. If suppression fails, nothing is written.
    TAVRINEL_CHECK(set_suppressed_hash(*access.suppressed_hash, text_hash(text, std::nullopt)));
    Status written = write_clipboard_text(access, std::move(text));
    if (!written.ok()) {
        (void)set_suppressed_hash(*access.suppressed_hash, std::nullopt);
        return std::move(written).take_error();
    }
    return clip;
}

}  // namespace tavrinel::capture
