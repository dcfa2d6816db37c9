// "activate_clip" and "copy_text_value" over the capture module's clipboard writers.
#include "shell/commands/clip_write_commands.h"

#include "capture/clip_added_event.h"
#include "capture/clip_restore.h"
#include "common/utf8.h"
#include "store/clip_records.h"
#include "store/save_clip.h"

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

Result<Reply> copy_text_value_body(std::reference_wrapper<platform::Platform> platform,
                                   const std::shared_ptr<AppState>& state, std::string text) {
    platform::Platform& p = platform.get();
    if (trim_unicode_whitespace(text).empty())
        return fail(kNothingToCopyMessage);
    // Built as the monitor builds a copied text, so its hash is the one the monitor reads back.
    // The clip's bytes are the text from here on: the text itself is let go.
    auto clip = store::build_clipboard_text_clip(std::move(text), std::nullopt);
    if (!clip)
        return fail(kNothingToSaveMessage);
    TAVRINEL_CHECK(capture::set_suppressed_hash(*state->suppressed_hash, clip->content_hash));
    Status written = capture::write_clipboard_text(
        clipboard_access(p, *state), std::string(clip->raw_data.begin(), clip->raw_data.end()));
    if (!written.ok()) {
        (void)capture::set_suppressed_hash(*state->suppressed_hash, std::nullopt);
        return std::move(written).take_error();
    }
    TAVRINEL_TRY(auto saved, store::save_captured_clip(state->db_path, std::move(*clip), false));
    if (saved)
        (void)capture::emit_clip_added(p.app, *saved);
    return Reply(kTextCopiedMessage);
}

}  // namespace tavrinel::shell::commands
