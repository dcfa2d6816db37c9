// Bodies of "paste_clip", "paste_text" and "paste_multiple_clips": put the clip on the
// clipboard (or prepare it for typing), hide the window and start the paste worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/paste/paste_turns.h"
#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

inline constexpr const char* kNoPreviousAppMessage =
    "No previous app is ready for paste yet. Open Tavrinel with the shortcut from the app you "
    "want to paste into.";
inline constexpr const char* kNoPreviousAppShortMessage = "No previous app is ready for paste yet.";
inline constexpr const char* kNoClipsSelectedMessage = "No clips selected.";
inline constexpr const char* kNoTextInSelectionMessage = "No text content found in selected clips.";
inline constexpr const char* kPastedMessage = "Pasted successfully";
inline constexpr const char* kMergedPastedMessage = "Selected clips merged and pasted.";

// The managed paste turns (registered on first use): one paste at a time, in call order.
std::shared_ptr<capture::paste::PasteTurns> paste_turns(platform::Platform& platform);

// Each waits for the previous paste's worker to send its keys before writing the clipboard.
Result<std::string> paste_clip(platform::Platform& platform, const std::shared_ptr<AppState>& state,
                               std::int64_t id, std::optional<bool> keep_window_open,
                               std::optional<bool> plain_text_only);
Result<std::string> paste_text(platform::Platform& platform, const std::string& text);
Result<std::string> paste_multiple_clips(platform::Platform& platform,
                                         const std::shared_ptr<AppState>& state,
                                         const std::vector<std::int64_t>& ids,
                                         std::optional<bool> keep_window_open);

// The table's bodies over the three above: the reply text as a JSON string.
Result<Reply> paste_clip_body(std::reference_wrapper<platform::Platform> platform,
                              const std::shared_ptr<AppState>& state, std::int64_t id,
                              std::optional<bool> keep_window_open,
                              std::optional<bool> plain_text_only);
Result<Reply> paste_multiple_clips_body(std::reference_wrapper<platform::Platform> platform,
                                        const std::shared_ptr<AppState>& state,
                                        const std::vector<std::int64_t>& ids,
                                        std::optional<bool> keep_window_open);
Result<Reply> paste_text_body(std::reference_wrapper<platform::Platform> platform,
                              const std::string& text);

}  // namespace tavrinel::shell::commands
