// restore_clip_to_clipboard and "activate_clip". Failures of the system-history path are never
// shown: the stored copy is written instead, under the same suppressed hash.
#include "capture/clip_restore.h"

#include <vector>

#include "capture/main_thread_task.h"

namespace tavrinel::capture {

// Lists the history and restores the first item whose id equals source_id, mapping each restore
// status to its own message; an id absent from the listing fails with kHistoryItemGoneMessage.
Status restore_system_history_item(platform::SystemClipboardHistory& history,
                                   std::string_view source_id) {
    TAVRINEL_TRY(auto listing, history.list_items());
    // A listing whose status is not success is reported as the history being unavailable, whatever
    // items it holds.
    if (listing.status != platform::kHistoryStatusSuccess)
        return fail(kHistoryUnavailableMessage);
    for (const platform::SystemHistoryItem& item : listing.items) {
        if (item.id != source_id)
            continue;
        TAVRINEL_TRY(int status, history.restore_item(item.id));
        switch (status) {
            case platform::kHistoryRestoreSuccess:
                return ok_status();
            case platform::kHistoryRestoreAccessDenied:
                return fail("Windows denied access while restoring the clipboard item.");
            case platform::kHistoryRestoreItemDeleted:
                return fail("The original Windows clipboard history item was deleted.");
            default:
                return fail("Windows returned an unexpected restore status: " +
                            std::to_string(status) + ".");
        }
    }
    return fail(kHistoryItemGoneMessage);
}

namespace {

// The body of restore_clip_to_clipboard, which withdraws the suppressed hash on its failures.
Result<store::StoredClip> put_clip_back(platform::App& app,
                                        platform::SystemClipboardHistory& history,
                                        const ClipboardAccess& access, std::int64_t id) {
    TAVRINEL_TRY(auto clip, load_unlocked_clip(access.db_path, id));
    TAVRINEL_TRY(auto payload, prepare_clip_payload(clip));
    // What is written is the payload's: the stored bytes are not held beside it.
    std::vector<std::uint8_t>().swap(clip.raw_data);
    // Set before anything touches the clipboard, so the read-back of the coming change is
    // suppressed.
    TAVRINEL_CHECK(set_suppressed_hash(*access.suppressed_hash, payload.read_back_hash));

    if (clip.source_id) {
        // Copied so that the closure run on the main thread holds its own id rather than referring
        // into clip.
        std::string source_id = *clip.source_id;
        Result<bool> restored =
            run_on_main_thread_and_wait<bool>(app, [&history, source_id]() -> Result<bool> {
                TAVRINEL_CHECK(restore_system_history_item(history, source_id));
                return true;
            });
        // When the system restore fails, its error is dropped and the stored copy is written
        // instead.
        if (restored.ok())
            return clip;
        // Sets the same hash again before the fallback write, so that write is suppressed too.
        TAVRINEL_CHECK(set_suppressed_hash(*access.suppressed_hash, payload.read_back_hash));
    }

    TAVRINEL_CHECK(write_payload(*access.clipboard, *access.clipboard_lock, std::move(payload),
                                 access.lock_wait));
    return clip;
}

}  // namespace

Result<store::StoredClip> restore_clip_to_clipboard(platform::App& app,
                                                    platform::SystemClipboardHistory& history,
                                                    const ClipboardAccess& access,
                                                    std::int64_t id) {
    // Every failure inside, from loading the clip to writing it, arrives here.
    auto restored = put_clip_back(app, history, access, id);
    // No write of ours is on its way: an earlier hash would hide the user's next copy.
    if (!restored.ok())
        (void)set_suppressed_hash(*access.suppressed_hash, std::nullopt);
    return restored;
}

// Any content type other than URL or image, including an unknown one, gets the text reply.
std::string activate_clip_reply(std::string_view content_type) {
    if (content_type == store::kContentTypeUrl)
        return "Link copied back to the clipboard.";
    if (content_type == store::kContentTypeImage)
        return "Image copied back to the clipboard.";
    return "Text copied back to the clipboard.";
}

Result<std::string> activate_clip(platform::App& app, platform::SystemClipboardHistory& history,
                                  const ClipboardAccess& access, std::int64_t id) {
    TAVRINEL_TRY(auto clip, restore_clip_to_clipboard(app, history, access, id));
    return activate_clip_reply(clip.content_type);
}

}  // namespace tavrinel::capture
