// Paste commands, run off the main thread in the order of the calls. Everything that can fail
// happens before the worker starts; a failure after the clipboard write leaves the clip there.
#include "shell/commands/paste_commands.h"

#include "capture/clip_restore.h"
#include "capture/clipboard_writes.h"
#include "capture/main_thread_task.h"
#include "capture/paste/paste_job.h"
#include "capture/paste/paste_replies.h"
#include "capture/paste/typing_text.h"
#include "shell/commands/clip_write_commands.h"
#include "shell/desktop_runtime_state.h"
#include "shell/live_settings_access.h"
#include "shell/window/window_focus.h"
#include "shell/window/window_modes.h"
#include "store/clip_records.h"

namespace tavrinel::shell::commands {
namespace {

using capture::paste::PasteWay;

// No registered runtime state reads as no remembered window rather than an error; only a failed
// lock on it fails.
Result<std::optional<platform::WindowHandle>> read_previous_window(platform::Platform& platform) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return std::optional<platform::WindowHandle>{};
    TAVRINEL_TRY(auto previous, runtime->previous_window.lock());
    return *previous;
}

// The checked paste target; `none_message` when nothing is remembered.
Result<platform::WindowHandle> paste_target(platform::Platform& platform,
                                            const char* none_message) {
    TAVRINEL_TRY(std::optional<platform::WindowHandle> previous, read_previous_window(platform));
    // A handle of 0 counts the same as nothing remembered and fails with the caller's message
    // before the desktop check.
    if (!previous || *previous == 0)
        return fail(none_message);
    return capture::paste::check_previous_window(platform.desktop, previous);
}

capture::paste::PasteServices services_of(platform::Platform& platform) {
    return capture::paste::PasteServices{platform.app, platform.desktop, platform.keys};
}

// The callback keeps a raw pointer to the platform and looks the main window up when it runs, so a
// missing window is skipped and the show result is ignored.
std::function<void()> reshow_main_window_after_paste(platform::Platform& platform) {
    platform::Platform* handle = &platform;
    return [handle] {
        if (platform::Window* window = window::main_webview_window(*handle)) {
            (void)window::show_and_focus_window(*handle, *window);
        }
    };
}

// The window belongs to the main thread: hidden there, and waited for.
Status hide_unless_kept(platform::Platform& platform, bool keep) {
    // With the window kept there is no main-thread hop at all.
    if (keep)
        return ok_status();
    // Returns a bool only because run_on_main_thread_and_wait carries a value; true means hidden.
    const auto hide = [&platform]() -> Result<bool> {
        TAVRINEL_CHECK(window::hide_main_window(platform));
        return true;
    };
    // Waiting here keeps the hide ahead of the paste that the callers queue next.
    TAVRINEL_CHECK(capture::run_on_main_thread_and_wait<bool>(platform.app, hide));
    return ok_status();
}

Result<store::StoredClip> restore_stored_form(platform::Platform& platform,
                                              const capture::ClipboardAccess& access,
                                              std::int64_t id) {
    return capture::restore_clip_to_clipboard(platform.app, platform.system_history, access, id);
}

}  // namespace

// Find first, else register and look up again, so every caller gets the one registered instance.
std::shared_ptr<capture::paste::PasteTurns> paste_turns(platform::Platform& platform) {
    if (auto found = platform.app.states().find<capture::paste::PasteTurns>())
        return found;
    platform.app.states().manage(std::make_shared<capture::paste::PasteTurns>());
    return platform.app.states().find<capture::paste::PasteTurns>();
}

Result<std::string> paste_clip(platform::Platform& platform, const std::shared_ptr<AppState>& state,
                               std::int64_t id, std::optional<bool> keep_window_open,
                               std::optional<bool> plain_text_only) {
    TAVRINEL_TRY(settings::DesktopSettings snapshot, current_desktop_settings(platform));
    // An explicit argument wins over the setting; plain defaults to false.
    const bool keep = keep_window_open.value_or(snapshot.keep_window_open_after_paste);
    const bool plain = plain_text_only.value_or(false);
    // The target is checked before a turn is taken or the clipboard touched, so a missing app
    // fails with nothing changed.
    TAVRINEL_TRY(platform::WindowHandle target, paste_target(platform, kNoPreviousAppMessage));

    // The turn is taken before any clipboard write below and is moved into the queued worker at
    // the end.
    capture::paste::PasteTurns::Turn turn = paste_turns(platform)->take();
    const capture::ClipboardAccess access = clipboard_access(platform, *state);
    std::optional<std::string> to_type;
    PasteWay way = plain ? PasteWay::ClipboardPlain : PasteWay::ClipboardStored;
    std::string content_type;

    // Clipboard-paste mode always writes the clipboard, stored or as plain text, and keeps the way
    // chosen above.
    if (snapshot.text_insertion_mode == settings::TextInsertionMode::ClipboardPaste) {
        TAVRINEL_TRY(store::StoredClip clip, plain ? capture::copy_clip_as_plain_text(access, id)
                                                   : restore_stored_form(platform, access, id));
        content_type = clip.content_type;
    } else {
        // Every other mode loads the clip first and picks typing or the clipboard from its
        // content.
        TAVRINEL_TRY(store::StoredClip clip, capture::load_unlocked_clip(state->db_path, id));
        content_type = clip.content_type;
        // An image is restored in its stored form unless plain is asked; with plain it takes the
        // text branch below.
        if (clip.content_type == store::kContentTypeImage && !plain) {
            TAVRINEL_CHECK(restore_stored_form(platform, access, id));
            way = PasteWay::ClipboardStored;
        } else {
            TAVRINEL_TRY(std::string text, capture::plain_text_of_clip(clip));
            // Text that fits direct typing leaves the clipboard untouched; longer text goes
            // through the clipboard as LargeByClipboard.
            if (capture::paste::fits_direct_typing(text)) {
                to_type = std::move(text);
                way = PasteWay::Typed;
            } else {
                // Only success matters here; the written clip itself is not used.
                TAVRINEL_TRY(store::StoredClip written,
                             plain ? capture::copy_clip_as_plain_text(access, id)
                                   : restore_stored_form(platform, access, id));
                (void)written;
                way = PasteWay::LargeByClipboard;
            }
        }
    }

    // Hiding comes after the content is ready; an error before this point leaves the window as it
    // was.
    TAVRINEL_CHECK(hide_unless_kept(platform, keep));
    // A typed paste carries its text to the worker; every other way pastes what is now on the
    // clipboard.
    if (to_type) {
        capture::paste::queue_direct_typing(services_of(platform), std::move(turn), target, keep,
                                            std::move(*to_type),
                                            reshow_main_window_after_paste(platform));
    } else {
        capture::paste::queue_clipboard_paste(services_of(platform), std::move(turn), target, keep,
                                              reshow_main_window_after_paste(platform));
    }
    // The reply text depends on the way taken and the clip's content type.
    return capture::paste::paste_clip_reply(way, content_type);
}

Result<std::string> paste_text(platform::Platform& platform, const std::string& text) {
    TAVRINEL_TRY(settings::DesktopSettings snapshot, current_desktop_settings(platform));
    // No override here: keep comes from the settings alone.
    const bool keep = snapshot.keep_window_open_after_paste;
    capture::paste::PasteTurns::Turn turn = paste_turns(platform)->take();
    // Written without the clipboard lock and unsuppressed: the monitor stores it as a new clip.
    TAVRINEL_CHECK(platform.clipboard.write_text(text));
    // The target is checked after the write, so with no remembered app the text is already on the
    // clipboard when this fails.
    TAVRINEL_TRY(platform::WindowHandle target, paste_target(platform, kNoPreviousAppShortMessage));
    TAVRINEL_CHECK(hide_unless_kept(platform, keep));
    capture::paste::queue_clipboard_paste(services_of(platform), std::move(turn), target, keep,
                                          reshow_main_window_after_paste(platform));
    return std::string(kPastedMessage);
}

Result<std::string> paste_multiple_clips(platform::Platform& platform,
                                         const std::shared_ptr<AppState>& state,
                                         const std::vector<std::int64_t>& ids,
                                         std::optional<bool> keep_window_open) {
    // An empty selection fails before the settings are read.
    if (ids.empty())
        return fail(kNoClipsSelectedMessage);
    TAVRINEL_TRY(settings::DesktopSettings snapshot, current_desktop_settings(platform));
    const bool keep = keep_window_open.value_or(snapshot.keep_window_open_after_paste);
    TAVRINEL_TRY(platform::WindowHandle target, paste_target(platform, kNoPreviousAppMessage));

    std::vector<std::string> texts;
    for (std::int64_t id : ids) {
        // Any clip that cannot be loaded unlocked fails the whole paste; images are skipped
        // without error.
        TAVRINEL_TRY(store::StoredClip clip, capture::load_unlocked_clip(state->db_path, id));
        if (clip.content_type == store::kContentTypeImage)
            continue;
        TAVRINEL_TRY(std::string text, capture::plain_text_of_clip(clip));
        texts.push_back(std::move(text));
    }
    // A selection of images only ends here, with nothing written.
    if (texts.empty())
        return fail(kNoTextInSelectionMessage);
    // Texts are joined with one newline between them and none at the end, so two texts a and b
    // give a, newline, b.
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined.push_back('\n');
        joined += texts[i];
    }

    capture::paste::PasteTurns::Turn turn = paste_turns(platform)->take();
    // The monitor types what it reads back as "url" or "text"; the hash must match that.
    const std::string_view read_back_type =
        store::is_url_text(joined) ? store::kContentTypeUrl : store::kContentTypeText;
    const std::string hash = store::compute_content_hash(
        read_back_type,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(joined.data()),
                                      joined.size()),
        std::nullopt);
    // The hash is set before the write so the monitor can skip the read-back, and cleared when the
    // write fails so a later copy of the same text is not suppressed.
    TAVRINEL_CHECK(capture::set_suppressed_hash(*state->suppressed_hash, hash));
    Status written =
        capture::write_clipboard_text(clipboard_access(platform, *state), std::move(joined));
    if (!written.ok()) {
        (void)capture::set_suppressed_hash(*state->suppressed_hash, std::nullopt);
        return std::move(written).take_error();
    }
    TAVRINEL_CHECK(hide_unless_kept(platform, keep));
    capture::paste::queue_clipboard_paste(services_of(platform), std::move(turn), target, keep,
                                          reshow_main_window_after_paste(platform));
    return std::string(kMergedPastedMessage);
}

// Each body wraps its function's reply text as a JSON string.
Result<Reply> paste_clip_body(std::reference_wrapper<platform::Platform> platform,
                              const std::shared_ptr<AppState>& state, std::int64_t id,
                              std::optional<bool> keep_window_open,
                              std::optional<bool> plain_text_only) {
    TAVRINEL_TRY(std::string reply,
                 paste_clip(platform, state, id, keep_window_open, plain_text_only));
    return Reply(reply);
}

Result<Reply> paste_multiple_clips_body(std::reference_wrapper<platform::Platform> platform,
                                        const std::shared_ptr<AppState>& state,
                                        const std::vector<std::int64_t>& ids,
                                        std::optional<bool> keep_window_open) {
    TAVRINEL_TRY(std::string reply, paste_multiple_clips(platform, state, ids, keep_window_open));
    return Reply(reply);
}

Result<Reply> paste_text_body(std::reference_wrapper<platform::Platform> platform,
                              const std::string& text) {
    TAVRINEL_TRY(std::string reply, paste_text(platform, text));
    return Reply(reply);
}

}  // namespace tavrinel::shell::commands
