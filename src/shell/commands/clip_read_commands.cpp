// The read-only clip commands: thin bodies over the store's queries; the detail's runs as a
// blocking job. Each query opens its own connection; errors are the store's texts unchanged.
#include "shell/commands/clip_read_commands.h"

#include "shell/commands/blocking.h"
#include "store/clip_queries.h"

namespace tavrinel::shell::commands {

Result<Reply> list_clips_body(const std::shared_ptr<AppState>& state,
                              std::optional<std::string> search, std::optional<std::uint64_t> limit,
                              std::optional<std::string> start_date,
                              std::optional<std::string> end_date) {
    store::ListClipsOptions options{std::move(search), limit, std::move(start_date),
                                    std::move(end_date)};
    TAVRINEL_TRY(auto items, store::list_clips(state->db_path, options));
    Reply reply = Reply::array();
    for (const auto& item : items)
        reply.push_back(store::to_json(item));
    return reply;
}

Result<Reply> get_clip_detail_body(std::reference_wrapper<platform::Platform> platform,
                                   const std::shared_ptr<AppState>& state, std::int64_t id,
                                   std::optional<bool> whole_text) {
    const store::DetailBounds bounds =
        whole_text.value_or(false) ? store::kWholeDetail : store::kPanelDetailBounds;
    std::filesystem::path db_path = state->db_path;
    return run_blocking<Reply>(platform.get().app, [db_path, id, bounds]() -> Result<Reply> {
        TAVRINEL_TRY(store::ClipDetail detail, store::get_clip_detail(db_path, id, bounds));
        // The text moves into the reply, in its place among the keys, instead of being copied.
        std::optional<std::string> full_text = std::move(detail.full_text);
        detail.full_text.reset();
        Reply reply = store::to_json(detail);
        if (full_text)
            reply["fullText"] = std::move(*full_text);
        return reply;
    });
}

Result<Reply> get_backend_status_body(const std::shared_ptr<AppState>& state) {
    CaptureStatus status;
    {
        TAVRINEL_TRY(auto held, state->capture_status.lock());
        status = *held;
    }
    TAVRINEL_TRY(std::int64_t total, store::count_clips(state->db_path));
    Reply reply = Reply::object();
    reply["databasePath"] = state->db_path.string();
    reply["totalClips"] = total;
    reply["listenerMode"] = status.listener_mode;
    reply["pollIntervalMs"] = kClipboardPollIntervalMs;
    reply["historyStatus"] = status.history_status;
    reply["importedHistoryItems"] = status.imported_history_items;
    return reply;
}

}  // namespace tavrinel::shell::commands
