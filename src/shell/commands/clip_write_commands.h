// Bodies of the commands that write the system clipboard: "activate_clip" puts a stored clip
// back, "copy_text_value" puts a text there and records it as a clip.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "capture/clipboard_writes.h"
#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

inline constexpr const char* kNothingToCopyMessage = "There is nothing to copy yet.";
inline constexpr const char* kNothingToSaveMessage =
    "There is nothing to save in Tavrinel history.";
inline constexpr const char* kTextCopiedMessage =
    "Path copied to the clipboard and saved in Tavrinel.";

// The clipboard, its lock and the suppressed hash of the application state, for the writers.
capture::ClipboardAccess clipboard_access(platform::Platform& platform, const AppState& state);

// "activate_clip": the reply text for the restored clip's content type.
Result<Reply> activate_clip_body(std::reference_wrapper<platform::Platform> platform,
                                 const std::shared_ptr<AppState>& state, std::int64_t id);

// "copy_text_value": the text exactly as given goes on the clipboard (suppressed under the hash
// the monitor will read back) and into the store, announced with "clip-added". A blank text
// changes nothing. A failed write withdraws the suppressed hash; a failed save keeps the
// clipboard text and the hash.
Result<Reply> copy_text_value_body(std::reference_wrapper<platform::Platform> platform,
                                   const std::shared_ptr<AppState>& state, std::string text);

}  // namespace tavrinel::shell::commands
