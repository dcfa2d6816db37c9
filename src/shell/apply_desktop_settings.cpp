// Each step that changes something outside this function registers how to put it back; the
// undo steps run newest first unless the update got through. Undo failures are stderr lines.
#include "shell/apply_desktop_settings.h"

#include <functional>
#include <vector>

#include "common/stderr_log.h"
#include "protect/master_password_rule.h"
#include "shell/app_state.h"
#include "shell/desktop_runtime_state.h"
#include "shell/launch_at_sign_in.h"
#include "shell/live_settings_access.h"
#include "shell/settings/settings_file.h"
#include "shell/window/global_shortcut.h"
#include "shell/window/window_theme.h"
#include "store/clip_database.h"
#include "store/retention.h"

namespace tavrinel::shell {
namespace {

// The prefix of each stderr line written when an undo step fails.
constexpr const char* kUndoFailedPrefix = "Failed to undo a Tavrinel settings update: ";

// Collects undo steps, and its destructor runs the ones still registered. Any early return through
// TAVRINEL_TRY or TAVRINEL_CHECK therefore puts back what came before, while keep() empties the
// list so that a successful update undoes nothing.
class UpdateUndo {
  public:
    explicit UpdateUndo(platform::SystemIo& io) : io_(io) {}
    UpdateUndo(const UpdateUndo&) = delete;
    UpdateUndo& operator=(const UpdateUndo&) = delete;
    // Steps run newest first: file, live settings, theme, launch at sign-in, then shortcut. A
    // failing step is logged, and the remaining steps still run.
    ~UpdateUndo() {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
            Status undone = (*step)();
            if (!undone.ok())
                write_stderr_line(io_, kUndoFailedPrefix + undone.error());
        }
    }

    void add(std::function<Status()> step) { steps_.push_back(std::move(step)); }
    void keep() { steps_.clear(); }

  private:
    platform::SystemIo& io_;
    std::vector<std::function<Status()>> steps_;
};

// The live record as stored, without the refresh of a snapshot: what the file was written from.
Result<settings::DesktopSettings> stored_record(platform::Platform& platform) {
    // Reads the settings under their lock and returns a copy, which stays valid after the lock is
    // released.
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return fail("The desktop runtime state is not registered.");
    TAVRINEL_TRY(auto live, runtime->settings.lock());
    return *live;
}

// Starts from the form, then overwrites what the update decided itself: the shortcut that was
// actually registered, the startup state in effect, and the resolved hash. Compact mode comes from
// the snapshot because the form does not send it, and normalisation runs last.
settings::DesktopSettings updated_record(const DesktopSettingsUpdate& update,
                                         const settings::DesktopSettings& snapshot,
                                         std::string shortcut, bool launch_on_startup,
                                         std::optional<std::string> hash) {
    settings::DesktopSettings record = update.form;
    record.shortcut = std::move(shortcut);
    record.launch_on_startup_enabled = launch_on_startup;
    record.master_password_hash = std::move(hash);
    record.compact_mode_enabled = snapshot.compact_mode_enabled;
    return settings::normalize_desktop_settings(std::move(record));
}

Status set_history_status(platform::Platform& platform, std::string text) {
    auto app_state = platform.app.states().find<AppState>();
    // No registered AppState is not an error; the status is simply not recorded.
    if (!app_state)
        return ok_status();
    TAVRINEL_TRY(auto status, app_state->capture_status.lock());
    status->history_status = std::move(text);
    return ok_status();
}

// Expiry runs before the storage limit, so the limit counts only clips that survived expiry. When
// both remove clips, the trim message overwrites the expiry one.
Status run_retention(platform::Platform& platform, const settings::DesktopSettings& applied) {
    TAVRINEL_TRY(auto data_folder, platform.app.data_folder());
    TAVRINEL_TRY(auto db_path, store::clip_database_path(platform.system_io, data_folder));
    if (applied.clip_expiry_enabled) {
        TAVRINEL_TRY(std::int64_t removed,
                     store::delete_expired_clips(db_path, applied.clip_expiry_days, true));
        if (removed > 0)
            TAVRINEL_CHECK(set_history_status(platform, expired_clips_status(removed)));
    }
    // A limit of 0 skips this step entirely.
    if (applied.clip_storage_limit != 0) {
        TAVRINEL_TRY(std::int64_t removed,
                     store::enforce_clip_storage_limit(db_path, applied.clip_storage_limit));
        if (removed > 0) {
            TAVRINEL_CHECK(set_history_status(
                platform, trimmed_clips_status(removed, applied.clip_storage_limit)));
        }
    }
    return ok_status();
}

}  // namespace

std::string expired_clips_status(std::int64_t removed) {
    return "Cleaned up " + std::to_string(removed) +
           " expired clip(s) using the current retention rule.";
}

std::string trimmed_clips_status(std::int64_t removed, std::uint32_t limit) {
    return "Trimmed " + std::to_string(removed) +
           " oldest non-favorite clip(s) to stay within the " + std::to_string(limit) +
           "-clip limit.";
}

Result<settings::DesktopSettingsView> apply_desktop_settings(platform::Platform& platform,
                                                             const DesktopSettingsUpdate& update) {
    // 1. Snapshot, and the record as stored for putting it back.
    TAVRINEL_TRY(settings::DesktopSettings snapshot, current_desktop_settings(platform));
    TAVRINEL_TRY(settings::DesktopSettings previous, stored_record(platform));
    // This check runs before UpdateUndo exists and before anything changes, so a wrong current
    // password leaves nothing to put back.
    TAVRINEL_CHECK(protect::check_current_master_password(
        update.master_password, update.current_master_password, snapshot.master_password_hash));
    UpdateUndo undo(platform.system_io);

    // 2. Shortcut.
    TAVRINEL_TRY(std::optional<std::string> previous_shortcut,
                 window::registered_global_shortcut(platform));
    TAVRINEL_TRY(std::string shortcut,
                 window::register_global_shortcut(platform, update.form.shortcut));
    // An undo step is registered only when the registered shortcut actually changed. The previous
    // value, possibly none, is handed back as it was read.
    if (previous_shortcut != shortcut) {
        undo.add([&platform, previous_shortcut] {
            return window::restore_global_shortcut(platform, previous_shortcut);
        });
    }

    // 3. Launch at sign-in: the state in effect afterwards is stored, whatever was asked.
    Result<bool> startup_before = launch_at_sign_in_enabled(platform);
    // If the prior state cannot be read, no undo is registered and the update carries on.
    if (startup_before.ok()) {
        // The undo reads the state again and calls set_packaged_startup only if it differs; the
        // state that call returns is ignored.
        undo.add([&platform, before = *startup_before]() -> Status {
            TAVRINEL_TRY(bool now, launch_at_sign_in_enabled(platform));
            if (now == before)
                return ok_status();
            TAVRINEL_TRY(bool restored, set_packaged_startup(platform, before));
            (void)restored;
            return ok_status();
        });
    }
    // The returned state in effect is what gets stored: a request for true that leaves launch at
    // sign-in off stores false.
    TAVRINEL_TRY(bool launch_on_startup,
                 set_packaged_startup(platform, update.form.launch_on_startup_enabled));

    // 4. Master password.
    TAVRINEL_TRY(
        std::optional<std::string> hash,
        protect::resolve_master_password_hash(update.master_password, snapshot.master_password_hash,
                                              update.form.sensitive_clips_enabled));

    // 5. The new record, normalised.
    const settings::DesktopSettings applied =
        updated_record(update, snapshot, std::move(shortcut), launch_on_startup, std::move(hash));

    // 6. Window theme, then the live settings and the file. A theme step that fails half-way
    // is put back too.
    undo.add([&platform, dark = previous.dark_mode_enabled] {
        return window::apply_window_effect(platform, dark);
    });
    TAVRINEL_CHECK(window::apply_window_effect(platform, applied.dark_mode_enabled));
    // Each undo step is added only after its change succeeds, so a failed store or save is not
    // rewritten with the previous record. The steps registered earlier still run.
    TAVRINEL_CHECK(store_desktop_settings(platform, applied));
    undo.add([&platform, previous] { return store_desktop_settings(platform, previous); });
    const auto settings_path = desktop_settings_path(platform);
    TAVRINEL_CHECK(settings::save_desktop_settings(platform.system_io, settings_path, applied));
    // `previous` is the record as stored, not the refreshed snapshot, so the undo writes back
    // exactly what the file held before.
    undo.add([&platform, settings_path, previous] {
        return settings::save_desktop_settings(platform.system_io, settings_path, previous);
    });

    // 7-9. Retention under the new rules.
    TAVRINEL_CHECK(run_retention(platform, applied));

    // Reached only when every step has succeeded; clearing the steps makes the destructor do
    // nothing.
    undo.keep();
    return settings::desktop_settings_view(applied);
}

}  // namespace tavrinel::shell
