// The settings, window and system commands over the live settings, the settings file, the
// window layer and the platform's input and opener.
#include "shell/commands/settings_commands.h"

#include "protect/master_password.h"
#include "shell/desktop_runtime_state.h"
#include "shell/live_settings_access.h"
#include "shell/settings/desktop_settings.h"
#include "shell/settings/settings_fields.h"
#include "shell/settings/settings_file.h"
#include "shell/window/window_modes.h"
#include "shell/window/window_theme.h"
#include "shell/window/window_toggles.h"

namespace tavrinel::shell::commands {
namespace {

// Turns a full settings record into the page's reply. The view drops the hash and keeps only
// whether one exists, and the JSON text is parsed back into a Reply.
Result<Reply> view_reply(const settings::DesktopSettings& record) {
    return Reply::parse(
        settings::write_desktop_settings_reply(settings::desktop_settings_view(record)));
}

}  // namespace

// Walks the settings fields in their fixed order and stops at the first key that is absent or
// fails to decode, so one bad argument rejects the whole call.
Result<DesktopSettingsUpdate> SettingsUpdateParam::decode(const CallInput& in) const {
    DesktopSettingsUpdate update;
    TAVRINEL_CHECK(
        settings::for_each_settings_field_until_failure([&](const auto& field) -> Status {
            // Compact mode is left out of the form here and keeps its default; it changes only
            // through set_compact_mode_body.
            if (field.key == settings::kCompactModeKey)
                return ok_status();
            // A hash is never taken from the caller: the plain masterPassword, when present, goes
            // into its own member instead.
            if (field.key == settings::kMasterPasswordHashKey) {
                TAVRINEL_TRY(update.master_password,
                             optional("masterPassword", json::string()).decode(in));
                return ok_status();
            }
            // Writes through the field's member pointer, so each decoded key lands in the matching
            // DesktopSettings member of the form.
            TAVRINEL_TRY(update.form.*field.member,
                         required(field.key, settings::decoder_of(field)).decode(in));
            return ok_status();
        }));
    TAVRINEL_TRY(update.current_master_password,
                 optional("currentMasterPassword", json::string()).decode(in));
    return update;
}

Result<Reply> get_desktop_settings_body(platform::Platform& platform) {
    TAVRINEL_TRY(auto snapshot, current_desktop_settings(platform));
    return view_reply(snapshot);
}

Result<Reply> update_desktop_settings_body(platform::Platform& platform,
                                           DesktopSettingsUpdate update) {
    auto applied = apply_desktop_settings(platform, update);
    // Both passwords are wiped before the result is checked, so they leave memory after a failed
    // apply as well as a successful one.
    for (auto* secret : {&update.master_password, &update.current_master_password}) {
        if (*secret)
            protect::wipe_secret(**secret);
    }
    if (!applied.ok())
        return std::move(applied).take_error();
    return Reply::parse(settings::write_desktop_settings_reply(*applied));
}

Result<Reply> preview_desktop_theme_body(platform::Platform& platform, bool dark_mode_enabled) {
    TAVRINEL_CHECK(window::apply_window_effect(platform, dark_mode_enabled));
    return Reply(nullptr);
}

Result<Reply> set_compact_mode_body(platform::Platform& platform, bool enabled) {
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return fail("The desktop runtime state is not registered.");
    // The snapshot carries launch at sign-in freshly read from the system. previous is the raw
    // live record, kept so it can be restored if the file write fails.
    TAVRINEL_TRY(settings::DesktopSettings snapshot, current_desktop_settings(platform));
    settings::DesktopSettings previous;
    {
        // The guard lives only inside this block, so the lock is released before
        // store_desktop_settings takes the settings again.
        TAVRINEL_TRY(auto live, runtime->settings.lock());
        previous = *live;
    }
    snapshot.compact_mode_enabled = enabled;
    const settings::DesktopSettings applied = settings::normalize_desktop_settings(snapshot);
    // The live settings change before the file does. If the save below fails, previous is stored
    // back and that store's own outcome is ignored, so the save's error is the one returned.
    TAVRINEL_CHECK(store_desktop_settings(platform, applied));
    Status saved = settings::save_desktop_settings(platform.system_io,
                                                   desktop_settings_path(platform), applied);
    if (!saved.ok()) {
        (void)store_desktop_settings(platform, previous);
        return std::move(saved).take_error();
    }
    (void)platform.app.emit(window::kCompactModeChangedEvent, enabled ? "true" : "false");
    TAVRINEL_CHECK(enabled ? window::apply_compact_window_mode(platform)
                           : window::apply_full_window_mode(platform));
    return view_reply(applied);
}

Result<Reply> open_emoji_panel_body(platform::Platform& platform) {
    // Checked first, so a desktop without the panel gets kNoEmojiPanelMessage instead of having
    // the shortcut sent. After that, the send's own outcome is discarded.
    if (!platform.keys.has_emoji_panel())
        return fail(kNoEmojiPanelMessage);
    (void)platform.keys.send_emoji_panel_shortcut();
    return Reply(nullptr);
}

Result<Reply> open_store_rating_body(platform::Platform& platform) {
    (void)platform.opener.open_url(kStoreRatingLink);
    return Reply(nullptr);
}

}  // namespace tavrinel::shell::commands
