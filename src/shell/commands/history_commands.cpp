// The import runs as a main-thread task; the count and the status follow it in that order.
#include "shell/commands/history_commands.h"

#include "capture/main_thread_task.h"
#include "history/system_history_import.h"
#include "shell/history_import_status.h"
#include "store/clip_queries.h"

namespace tavrinel::shell::commands {

// Runs the import on the main thread and waits for it; a failed import returns through
// TAVRINEL_TRY before the count or the status is touched.
Result<Reply> refresh_windows_history_body(std::reference_wrapper<platform::Platform> platform,
                                           const std::shared_ptr<AppState>& state) {
    platform::Platform& p = platform.get();
    // Copied so the main-thread lambda captures its own path rather than reaching into the state.
    const std::filesystem::path db_path = state->db_path;
    TAVRINEL_TRY(
        history::HistoryImportReport report,
        capture::run_on_main_thread_and_wait<history::HistoryImportReport>(p.app, [&p, db_path] {
            return history::import_system_history(p.system_history, p.system_io, db_path);
        }));
    // Counted only after the import returns, so totalClips includes the items just imported.
    TAVRINEL_TRY(std::int64_t total, store::count_clips(db_path));
    {
        // The lock lives only in this block; if taking it fails, the import has already run and
        // the status stays as it was.
        TAVRINEL_TRY(auto status, state->capture_status.lock());
        status->history_status = report.status_message;
        status->imported_history_items = report.imported_count;
        status->listener_mode = listener_mode_label(report.history_available);
    }
    Reply reply = Reply::object();
    reply["importedCount"] = report.imported_count;
    reply["historyStatus"] = report.status_message;
    reply["totalClips"] = total;
    return reply;
}

}  // namespace tavrinel::shell::commands
