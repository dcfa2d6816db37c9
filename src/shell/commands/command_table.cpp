// One entry per command: name, inline or async, parameters in decoding order, body.
// The bodies live in their own files beside this one.
#include "shell/commands/command_table.h"

#include "shell/commands/archive_commands.h"
#include "shell/commands/clip_read_commands.h"
#include "shell/commands/clip_write_commands.h"
#include "shell/commands/paste_commands.h"
#include "shell/commands/settings_commands.h"

namespace tavrinel::shell::commands {

std::vector<Command> command_table() {
    return {
        command("get_backend_status", RunMode::Inline, get_backend_status_body, state()),
        command("list_clips", RunMode::Inline, list_clips_body, state(),
                optional("search", json::string()), optional("limit", json::usize()),
                optional("startDate", json::string()), optional("endDate", json::string())),
        command("get_clip_detail", RunMode::Inline, get_clip_detail_body, state(),
                required("id", json::i64())),
        command("activate_clip", RunMode::Inline, activate_clip_body, app(), state(),
                required("id", json::i64())),
        command("get_desktop_settings", RunMode::Inline, get_desktop_settings_body, app()),
        command("paste_clip", RunMode::Inline, paste_clip_body, app(), state(),
                required("id", json::i64()), optional("keepWindowOpen", json::boolean()),
                optional("plainTextOnly", json::boolean())),
        command("paste_multiple_clips", RunMode::Inline, paste_multiple_clips_body, app(), state(),
                required("ids", json::sequence(json::i64())),
                optional("keepWindowOpen", json::boolean())),
        command("paste_text", RunMode::Inline, paste_text_body, app(),
                required("text", json::string())),
        command("export_history_archive", RunMode::Async, export_history_archive_body, app(),
                state(), required("destinationPath", json::string())),
        command("import_history_archive", RunMode::Async, import_history_archive_body, app(),
                state(), required("sourcePath", json::string())),
    };
}

}  // namespace tavrinel::shell::commands
