// One entry per command: name, inline or async, parameters in decoding order, body.
// The bodies live in their own files beside this one.
#include "shell/commands/command_table.h"

#include "shell/commands/archive_commands.h"
#include "shell/commands/clip_edit_commands.h"
#include "shell/commands/clip_export_command.h"
#include "shell/commands/clip_read_commands.h"
#include "shell/commands/clip_write_commands.h"
#include "shell/commands/history_commands.h"
#include "shell/commands/image_commands.h"
#include "shell/commands/lock_commands.h"
#include "shell/commands/paste_commands.h"
#include "shell/commands/settings_commands.h"
#include "shell/commands/sync_commands.h"

namespace tavrinel::shell::commands {

// Builds a new vector on each call. In each entry, the parameter descriptors must follow the
// body's parameter order, because command() passes the decoded tuple to the body by position
// through std::apply. For example, list_clips decodes state(), search, limit, startDate and
// endDate, which become list_clips_body(state, search, limit, start_date, end_date). Decoding
// stops at the first failure. So for get_clip_detail, a missing AppState is reported before a
// missing "id", and "wholeText" is then never read.
std::vector<Command> command_table() {
    // start_mobile_sync_server lists sync_state() before app(), matching its body's order, while
    // the other entries list app() first. Entries whose bodies wait on run_blocking, such as
    // get_clip_detail and the two archive commands, are Async, because that wait must not happen
    // on the main thread. The entries that write the clipboard, paste, export a clip or clear the
    // history are Ordered, so each call finishes before the next one starts.
    return {
        command("get_backend_status", RunMode::Inline, get_backend_status_body, state()),
        command("list_clips", RunMode::Inline, list_clips_body, state(),
                optional("search", json::string()), optional("limit", json::usize()),
                optional("startDate", json::string()), optional("endDate", json::string())),
        // Async: a clip's size must never hold the event loop.
        command("get_clip_detail", RunMode::Async, get_clip_detail_body, app(), state(),
                required("id", json::i64()), optional("wholeText", json::boolean())),
        // Ordered: what writes the clipboard or a clip's whole content waits on the clip's size
        // and on other programs, so it runs off the event loop, one call after the other.
        command("activate_clip", RunMode::Ordered, activate_clip_body, app(), state(),
                required("id", json::i64())),
        command("paste_clip", RunMode::Ordered, paste_clip_body, app(), state(),
                required("id", json::i64()), optional("keepWindowOpen", json::boolean()),
                optional("plainTextOnly", json::boolean())),
        command("paste_multiple_clips", RunMode::Ordered, paste_multiple_clips_body, app(), state(),
                required("ids", json::sequence(json::i64())),
                optional("keepWindowOpen", json::boolean())),
        command("paste_text", RunMode::Ordered, paste_text_body, app(),
                required("text", json::string())),
        command("copy_text_value", RunMode::Ordered, copy_text_value_body, app(), state(),
                required("text", json::string())),
        command("set_favorite", RunMode::Inline, set_favorite_body, state(),
                required("id", json::i64()), required("isFavorite", json::boolean())),
        command("set_clip_lock", RunMode::Inline, set_clip_lock_body, app(), state(),
                required("id", json::i64()), required("isLocked", json::boolean()),
                optional("password", json::string())),
        command("unlock_clip_biometric", RunMode::Async, unlock_clip_biometric_body, app(), state(),
                required("id", json::i64())),
        command("unlock_clips_biometric", RunMode::Async, unlock_clips_biometric_body, app(),
                state(), required("ids", json::sequence(json::i64()))),
        command("export_clip", RunMode::Ordered, export_clip_body, app(), state(),
                required("id", json::i64()), required("destinationPath", json::string())),
        command("delete_clip", RunMode::Inline, delete_clip_body, app(), state(),
                required("id", json::i64())),
        command("clear_clip_history", RunMode::Ordered, clear_clip_history_body, app(), state()),
        command("refresh_windows_history", RunMode::Inline, refresh_windows_history_body, app(),
                state()),
        command("preview_desktop_theme", RunMode::Inline, preview_desktop_theme_body, app(),
                required("darkModeEnabled", json::boolean())),
        command("get_desktop_settings", RunMode::Inline, get_desktop_settings_body, app()),
        // The seventeen keys of the settings form, then currentMasterPassword (see the body).
        command("update_desktop_settings", RunMode::Inline, update_desktop_settings_body, app(),
                settings_update_args()),
        command("set_compact_mode", RunMode::Inline, set_compact_mode_body, app(),
                required("enabled", json::boolean())),
        command("open_emoji_panel", RunMode::Inline, open_emoji_panel_body, app()),
        command("open_store_rating", RunMode::Inline, open_store_rating_body, app()),
        command("get_clip_image_data_url", RunMode::Async, get_clip_image_data_url_body, app(),
                state(), required("id", json::i64())),
        command("extract_text_from_image", RunMode::Async, extract_text_from_image_body, app(),
                state(), required("id", json::i64())),
        command("start_mobile_sync_server", RunMode::Inline, start_mobile_sync_server_body,
                sync_state(), app()),
        command("stop_mobile_sync_server", RunMode::Inline, stop_mobile_sync_server_body,
                sync_state()),
        command("get_sync_server_info", RunMode::Inline, get_sync_server_info_body, sync_state()),
        command("approve_mobile_sync_request", RunMode::Inline, approve_mobile_sync_request_body,
                sync_state(), required("deviceId", json::string())),
        command("reject_mobile_sync_request", RunMode::Inline, reject_mobile_sync_request_body,
                sync_state(), required("deviceId", json::string())),
        command("export_history_archive", RunMode::Async, export_history_archive_body, app(),
                state(), required("destinationPath", json::string())),
        command("import_history_archive", RunMode::Async, import_history_archive_body, app(),
                state(), required("sourcePath", json::string())),
        command("check_biometric_availability", RunMode::Async, check_biometric_availability_body,
                app()),
    };
}

}  // namespace tavrinel::shell::commands
