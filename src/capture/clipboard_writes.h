// Writing stored clips back to the system clipboard, with the suppression protocol that keeps
// the monitor from storing the program's own write as a new clip.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "capture/clipboard_access.h"
#include "common/result.h"
#include "platform/api/clipboard.h"
#include "store/clip_records.h"

namespace tavrinel::capture {

inline constexpr const char* kLockedClipMessage =
    "Unlock this sensitive clip before copying or pasting it.";
inline constexpr const char* kImageAsPlainTextMessage = "Images cannot be pasted as plain text.";

// What a clipboard writer needs of the application state.
struct ClipboardAccess {
    std::filesystem::path db_path;
    platform::Clipboard* clipboard = nullptr;
    ClipboardLock* clipboard_lock = nullptr;
    SuppressedHashCell* suppressed_hash = nullptr;
    // The longest a write waits for the clipboard lock.
    std::chrono::milliseconds lock_wait = kClipboardWriteLockWait;
};

// Exactly what a write puts on the clipboard, and the content hash that the monitor will
// compute when it reads it back.
struct ClipboardPayload {
    enum class Kind { Text, TextAndHtml, Image };
    Kind kind = Kind::Text;
    std::string text;
    std::string html_fragment;
    platform::PngImage image;
    std::string read_back_hash;
};

// load_clip_by_id, then "Unlock this sensitive clip before copying or pasting it." when the
// clip is locked.
Result<store::StoredClip> load_unlocked_clip(const std::filesystem::path& db_path, std::int64_t id);

// The clip's text; images fail with "Images cannot be pasted as plain text.", bytes that are
// not UTF-8 with the decoder's message.
Result<std::string> plain_text_of_clip(const store::StoredClip& clip);

// An image is decoded (the decoder's message on failure) and offered as a fresh PNG; a text
// with a stored HTML fragment is offered with it; any other text alone.
Result<ClipboardPayload> prepare_clip_payload(const store::StoredClip& clip);

// Writes under the clipboard lock (lock_for_write with `lock_wait`): its busy or poisoned
// message, else the clipboard's own message on failure. Does not touch the suppressed hash.
// The payload's text goes to the clipboard without a copy.
Status write_payload(platform::Clipboard& clipboard, ClipboardLock& lock, ClipboardPayload payload,
                     std::chrono::milliseconds lock_wait = kClipboardWriteLockWait);
Status write_clip_to_clipboard(platform::Clipboard& clipboard, const store::StoredClip& clip,
                               ClipboardLock& lock);
Status write_clipboard_text(const ClipboardAccess& access, std::string text);

// Puts the clip's text alone on the clipboard (suppressed first, withdrawn on failure).
Result<store::StoredClip> copy_clip_as_plain_text(const ClipboardAccess& access, std::int64_t id);

}  // namespace tavrinel::capture
