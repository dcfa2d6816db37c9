// Body of "export_clip": one clip's stored content written to a file the user chose.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

inline constexpr const char* kUnlockBeforeSavingMessage =
    "Unlock this sensitive clip before saving it.";

// An image's stored PNG bytes, or a text's stored text as UTF-8 (no byte-order mark, no line
// ending, no HTML), written to `destination_path` (created or replaced) after its missing
// folders are made. A link at the destination is followed and its target replaced; a
// destination that is not a regular file is refused. A locked clip creates nothing. Reply: the
// path as given.
Result<Reply> export_clip_body(std::reference_wrapper<platform::Platform> platform,
                               const std::shared_ptr<AppState>& state, std::int64_t id,
                               const std::string& destination_path);

}  // namespace tavrinel::shell::commands
