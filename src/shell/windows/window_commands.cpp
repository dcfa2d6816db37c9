// Table entries of "paste_clip", "paste_multiple_clips" and "paste_text", in the decoding
// order of their arguments.
#include "shell/windows/window_commands.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/windows/paste_commands.h"

namespace tavrinel::shell::windows {

namespace {

using commands::Reply;
using PlatformRef = std::reference_wrapper<platform::Platform>;

// The platform, state and arguments arrive in the order of the binders listed for paste_clip in
// window_commands. The string reply of paste_clip becomes the Reply, and its error passes through
// unchanged.
Result<Reply> paste_clip_body(PlatformRef platform, const std::shared_ptr<AppState>& state,
                              std::int64_t id, std::optional<bool> keep_window_open,
                              std::optional<bool> plain_text_only) {
    TAVRINEL_TRY(std::string reply,
                 paste_clip(platform, state, id, keep_window_open, plain_text_only));
    return Reply(reply);
}

Result<Reply> paste_multiple_clips_body(PlatformRef platform,
                                        const std::shared_ptr<AppState>& state,
                                        const std::vector<std::int64_t>& ids,
                                        std::optional<bool> keep_window_open) {
    TAVRINEL_TRY(std::string reply, paste_multiple_clips(platform, state, ids, keep_window_open));
    return Reply(reply);
}

// paste_text takes no state, which matches its entry: that entry lists app() but no state().
Result<Reply> paste_text_body(PlatformRef platform, const std::string& text) {
    TAVRINEL_TRY(std::string reply, paste_text(platform, text));
    return Reply(reply);
}

}  // namespace

// Each entry's binders follow its body's parameters one for one: app() feeds PlatformRef, state()
// feeds the AppState pointer, then each required or optional field in turn. The two lists must
// therefore change together. For paste_multiple_clips, ids decodes as a JSON array of 64-bit
// integers, and keepWindowOpen may be left out.
std::vector<commands::Command> window_commands() {
    using commands::app;
    using commands::command;
    using commands::optional;
    using commands::required;
    using commands::RunMode;
    using commands::state;
    return {
        command("paste_clip", RunMode::Inline, paste_clip_body, app(), state(),
                required("id", json::i64()), optional("keepWindowOpen", json::boolean()),
                optional("plainTextOnly", json::boolean())),
        command("paste_multiple_clips", RunMode::Inline, paste_multiple_clips_body, app(), state(),
                required("ids", json::sequence(json::i64())),
                optional("keepWindowOpen", json::boolean())),
        command("paste_text", RunMode::Inline, paste_text_body, app(),
                required("text", json::string())),
    };
}

}  // namespace tavrinel::shell::windows
