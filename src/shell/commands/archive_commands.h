// Bodies of the two backup archive commands, "export_history_archive" and
// "import_history_archive": async commands whose jobs run on the blocking pool.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/commands/command.h"

namespace tavrinel::shell::commands {

// ArchiveExportReply: destinationPath, exportedCount, message.
Result<Reply> export_history_archive_body(std::reference_wrapper<platform::Platform> platform,
                                          const std::shared_ptr<AppState>& state,
                                          std::string destination_path);

// ArchiveImportReply: importedCount, totalClips, message. The message also becomes the
// capture status's history line.
Result<Reply> import_history_archive_body(std::reference_wrapper<platform::Platform> platform,
                                          const std::shared_ptr<AppState>& state,
                                          std::string source_path);

}  // namespace tavrinel::shell::commands
