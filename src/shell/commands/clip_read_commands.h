// Bodies of the read-only clip commands served from the store: "list_clips",
// "get_clip_detail" and "get_backend_status".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// The monitor's poll period, reported as pollIntervalMs.
inline constexpr std::int64_t kClipboardPollIntervalMs = 450;

// An array of ClipListItem objects in query order.
Result<Reply> list_clips_body(const std::shared_ptr<AppState>& state,
                              std::optional<std::string> search, std::optional<std::uint64_t> limit,
                              std::optional<std::string> start_date,
                              std::optional<std::string> end_date);

// One ClipDetail object, read by a blocking job. Without `whole_text` its text and HTML are
// held to what the preview panel shows (the store's panel bounds), with "fullTextLength" when
// cut; with it true the detail carries them whole.
Result<Reply> get_clip_detail_body(std::reference_wrapper<platform::Platform> platform,
                                   const std::shared_ptr<AppState>& state, std::int64_t id,
                                   std::optional<bool> whole_text);

// BackendStatus: databasePath, totalClips, listenerMode, pollIntervalMs, historyStatus,
// importedHistoryItems. The capture status is read before the clips are counted.
Result<Reply> get_backend_status_body(const std::shared_ptr<AppState>& state);

}  // namespace tavrinel::shell::commands
