// Putting a stored clip back on the clipboard (the body of "activate_clip"): the system's own
// history item when the clip came from it and it can be restored, else the stored copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/clipboard_writes.h"
#include "platform/api/app.h"
#include "platform/api/system_clipboard_history.h"

namespace tavrinel::capture {

inline constexpr const char* kHistoryUnavailableMessage =
    "Windows clipboard history is currently unavailable.";
inline constexpr const char* kHistoryItemGoneMessage =
    "That Windows clipboard history item is no longer available.";

// On the main thread: makes the system history item `source_id` the clipboard content.
Status restore_system_history_item(platform::SystemClipboardHistory& history,
                                   std::string_view source_id);

// Suppresses the read-back of what it writes; on any failure the suppressed hash is left empty.
// The clip it gives carries no raw data: the stored bytes are let go once prepared for writing.
Result<store::StoredClip> restore_clip_to_clipboard(platform::App& app,
                                                    platform::SystemClipboardHistory& history,
                                                    const ClipboardAccess& access, std::int64_t id);

// The reply of "activate_clip" for a restored clip of this content type.
std::string activate_clip_reply(std::string_view content_type);

// The command "activate_clip": restores the clip and gives its reply text.
Result<std::string> activate_clip(platform::App& app, platform::SystemClipboardHistory& history,
                                  const ClipboardAccess& access, std::int64_t id);

}  // namespace tavrinel::capture
