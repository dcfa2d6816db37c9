// Bodies of the commands that change the stored history: "delete_clip", "set_favorite" and
// "clear_clip_history", which also empties the clipboard and the system's own history.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

inline constexpr const char* kClipDeletedMessage = "Clip deleted from Tavrinel history.";
inline constexpr const char* kClipGoneMessage = "That clip no longer exists.";

// The reply of "clear_clip_history" by what besides the store was cleared.
std::string clear_history_reply(bool system_history_cleared, bool clipboard_emptied);

// Deletes the clip, locked or not, then truncates the database log.
Result<Reply> delete_clip_body(std::reference_wrapper<platform::Platform> platform,
                               const std::shared_ptr<AppState>& state, std::int64_t id);
// Reply null, also for an id without a clip.
Result<Reply> set_favorite_body(const std::shared_ptr<AppState>& state, std::int64_t id,
                                bool is_favorite);
// Empties the store (ids start again at 1) and truncates its log, empties the clipboard under
// its lock, withdraws the suppressed hash and clears the system history on the main thread.
// A failed system step is a "Failed to fully clear the Windows clipboard state: {error}" line;
// the reply, which also becomes the history status (no imported items), says what was cleared.
Result<Reply> clear_clip_history_body(std::reference_wrapper<platform::Platform> platform,
                                      const std::shared_ptr<AppState>& state);

}  // namespace tavrinel::shell::commands
