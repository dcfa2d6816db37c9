// Mapping the start-up history import to the capture status.
// The same text goes to standard error and into the status.
#include "shell/history_import_status.h"

#include "common/stderr_log.h"

namespace tavrinel::shell {

std::string listener_mode_label(bool history_available) {
    return history_available ? "Windows history import + live clipboard monitor"
                             : "Live clipboard monitor";
}

HistoryImportReport startup_history_import_status(platform::SystemIo& io,
                                                  Result<HistoryImportReport> import) {
    if (import.ok())
        return std::move(import).value();
    std::string text = "Clipboard history import failed: " + import.error();
    write_stderr_line(io, text);
    return HistoryImportReport{text, 0, false};
}

}  // namespace tavrinel::shell
