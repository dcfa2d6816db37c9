// What the start-up import of the system clipboard history leaves in CaptureStatus.
// A failed import never stops start-up: it becomes a status text with no items.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"
#include "history/system_history_import.h"
#include "platform/api/system_io.h"
#include "shell/app_state.h"

namespace tavrinel::shell {

using HistoryImportReport = history::HistoryImportReport;

// "Windows history import + live clipboard monitor" or "Live clipboard monitor".
std::string listener_mode_label(bool history_available);

// The report as it is, or for an error: the line "Clipboard history import failed: {error}" on
// standard error (through `io`), that text as the status, 0 items and the history not
// available.
HistoryImportReport startup_history_import_status(platform::SystemIo& io,
                                                  Result<HistoryImportReport> import);

}  // namespace tavrinel::shell
