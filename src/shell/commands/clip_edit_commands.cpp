// Store changes first; what follows a cleared store never puts anything back into it.
#include "shell/commands/clip_edit_commands.h"

#include "capture/clipboard_access.h"
#include "capture/main_thread_task.h"
#include "common/stderr_log.h"
#include "history/system_history_clear.h"
#include "store/clip_edits.h"

namespace tavrinel::shell::commands {
namespace {

// A failed truncation is only written to stderr and never returned. The store change before it has
// already happened, so the command still replies with success.
void truncate_log(platform::SystemIo& io, const std::filesystem::path& db_path) {
    Status truncated = store::truncate_clip_database_log(db_path);
    if (!truncated.ok())
        write_stderr_line(io, "Failed to truncate the clip database log: " + truncated.error());
}

}  // namespace

// The clipboard case is tested before the system case. For example, (false, true) gives the
// "current clipboard was reset" reply, while (false, false) names only the Tavrinel history.
std::string clear_history_reply(bool system_history_cleared, bool clipboard_emptied) {
    if (system_history_cleared && clipboard_emptied)
        return "Tavrinel history, the current clipboard, and Windows clipboard history were "
               "cleared.";
    if (clipboard_emptied)
        return "Tavrinel history was cleared and the current clipboard was reset.";
    if (system_history_cleared)
        return "Tavrinel history was cleared and Windows clipboard history was cleared.";
    return "Tavrinel history was cleared.";
}

Result<Reply> delete_clip_body(std::reference_wrapper<platform::Platform> platform,
                               const std::shared_ptr<AppState>& state, std::int64_t id) {
    // A false result means no row had this id. It becomes kClipGoneMessage, and the log is not
    // truncated.
    TAVRINEL_TRY(bool deleted, store::delete_clip(state->db_path, id));
    if (!deleted)
        return fail(kClipGoneMessage);
    truncate_log(platform.get().system_io, state->db_path);
    return Reply(kClipDeletedMessage);
}

Result<Reply> set_favorite_body(const std::shared_ptr<AppState>& state, std::int64_t id,
                                bool is_favorite) {
    // Only an error from the store is checked. The reply is null whether or not a row matched the
    // id.
    TAVRINEL_CHECK(store::set_clip_favorite(state->db_path, id, is_favorite));
    return Reply(nullptr);
}

Result<Reply> clear_clip_history_body(std::reference_wrapper<platform::Platform> platform,
                                      const std::shared_ptr<AppState>& state) {
    platform::Platform& p = platform.get();
    // The store is cleared first. If that fails, the body returns before the log, the clipboard,
    // the suppressed hash or the system history is touched.
    TAVRINEL_CHECK(store::clear_clip_history(state->db_path));
    truncate_log(p.system_io, state->db_path);

    // Emptied before the suppressed hash is withdrawn, so the monitor cannot store our own
    // last write again in between.
    bool clipboard_emptied = false;
    {
        // If the clipboard lock cannot be taken, the clipboard is left as it is and
        // clipboard_emptied stays false. The lock is released at the end of this block, before the
        // hash is withdrawn.
        auto held = capture::lock_for_write(*state->clipboard_lock);
        if (held.ok())
            clipboard_emptied = p.clipboard.clear().ok();
    }
    TAVRINEL_CHECK(capture::set_suppressed_hash(*state->suppressed_hash, std::nullopt));
    // Capturing `p` by reference works here because this call waits until the lambda has run on
    // the main thread.
    Result<bool> system = capture::run_on_main_thread_and_wait<bool>(
        p.app, [&p] { return history::clear_system_clipboard_history(p.system_history); });
    if (!system.ok())
        write_stderr_line(p.system_io,
                          "Failed to fully clear the Windows clipboard state: " + system.error());
    // The system history counts as cleared only when the call succeeded and returned true. An
    // error and a false result both give a reply without it.
    const std::string reply = clear_history_reply(system.ok() && *system, clipboard_emptied);

    // A failed status lock returns an error here, even though the store, the clipboard and the
    // system history have already been cleared.
    TAVRINEL_TRY(auto status, state->capture_status.lock());
    status->history_status = reply;
    status->imported_history_items = 0;
    return Reply(reply);
}

}  // namespace tavrinel::shell::commands
