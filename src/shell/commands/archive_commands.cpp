// The archive commands hand their jobs to the blocking pool and wait; the jobs send the
// progress events themselves.
#include "shell/commands/archive_commands.h"

#include "history/archive_export.h"
#include "history/archive_import.h"
#include "shell/commands/blocking.h"

namespace tavrinel::shell::commands {

// Builds an ArchiveExportJob from the platform's app and system I/O, the archive clock, the store
// path and the destination, then waits for it on the blocking pool. An error in starting the job,
// an error from the job or an exception in it returns as this command's error. Otherwise the
// ArchiveExportReply is turned into JSON.
Result<Reply> export_history_archive_body(std::reference_wrapper<platform::Platform> platform,
                                          const std::shared_ptr<AppState>& state,
                                          std::string destination_path) {
    platform::Platform& host = platform.get();
    history::ArchiveExportJob job{host.app, host.system_io, history::system_archive_clock(),
                                  state->db_path,
                                  std::filesystem::path(std::move(destination_path))};
    // The lambda holds its own copy of `job`, so the job does not depend on this frame.
    // run_blocking waits on the result, so this body must run as an async task and never on the
    // main thread; the table gives it RunMode::Async.
    TAVRINEL_TRY(const history::ArchiveExportReply reply,
                 run_blocking<history::ArchiveExportReply>(
                     host.app, [job] { return history::run_archive_export(job); }));
    return Reply(history::to_json(reply));
}

Result<Reply> import_history_archive_body(std::reference_wrapper<platform::Platform> platform,
                                          const std::shared_ptr<AppState>& state,
                                          std::string source_path) {
    platform::Platform& host = platform.get();
    // The last field is the callback the import job calls with a message. It stores that message
    // as the capture status's history line, where get_backend_status reports it as historyStatus.
    history::ArchiveImportJob job{host.app,
                                  host.system_io,
                                  history::system_archive_clock(),
                                  state->db_path,
                                  std::filesystem::path(std::move(source_path)),
                                  [state](const std::string& message) -> Status {
                                      // A failed lock returns to the job as the callback's Status
                                      // and does not throw. The callback holds `state` through the
                                      // shared_ptr, so AppState stays alive while the job keeps
                                      // the callback.
                                      TAVRINEL_TRY(auto status, state->capture_status.lock());
                                      status->history_status = message;
                                      return ok_status();
                                  }};
    TAVRINEL_TRY(const history::ArchiveImportReply reply,
                 run_blocking<history::ArchiveImportReply>(
                     host.app, [job] { return history::run_archive_import(job); }));
    return Reply(history::to_json(reply));
}

}  // namespace tavrinel::shell::commands
