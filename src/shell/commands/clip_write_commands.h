// Bodies of the commands that put a stored clip back on the system clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "capture/clipboard_writes.h"
#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// The clipboard, its lock and the suppressed hash of the application state, for the writers.
capture::ClipboardAccess clipboard_access(platform::Platform& platform, const AppState& state);

// "activate_clip": the reply text for the restored clip's content type.
Result<Reply> activate_clip_body(std::reference_wrapper<platform::Platform> platform,
                                 const std::shared_ptr<AppState>& state, std::int64_t id);

}  // namespace tavrinel::shell::commands
