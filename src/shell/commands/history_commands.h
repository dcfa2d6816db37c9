// Body of "refresh_windows_history": the system clipboard history imported again, and the
// capture status that follows from it.
#pragma once

#include <functional>
#include <memory>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// Imports on the main thread (in place when called there). A failed import fails the command
// with the capture status unchanged. Reply: HistoryRefreshReply (importedCount, historyStatus,
// totalClips after the import).
Result<Reply> refresh_windows_history_body(std::reference_wrapper<platform::Platform> platform,
                                           const std::shared_ptr<AppState>& state);

}  // namespace tavrinel::shell::commands
