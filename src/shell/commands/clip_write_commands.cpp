// "activate_clip" over the capture module's clipboard writers.
#include "shell/commands/clip_write_commands.h"

#include "capture/clip_restore.h"

namespace tavrinel::shell::commands {

capture::ClipboardAccess clipboard_access(platform::Platform& platform, const AppState& state) {
    return capture::ClipboardAccess{state.db_path, &platform.clipboard, state.clipboard_lock.get(),
                                    state.suppressed_hash.get()};
}

Result<Reply> activate_clip_body(std::reference_wrapper<platform::Platform> platform,
                                 const std::shared_ptr<AppState>& state, std::int64_t id) {
    platform::Platform& p = platform.get();
    TAVRINEL_TRY(auto reply,
                 capture::activate_clip(p.app, p.system_history, clipboard_access(p, *state), id));
    return Reply(reply);
}

}  // namespace tavrinel::shell::commands
