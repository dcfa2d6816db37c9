// The setup hook's fourteen steps in their order. Steps that stop start-up return their error;
// the rest write one "Failed to ..." line and go on. Nothing after a stopping step happens.
#include "shell/setup.h"

#include <memory>

#include "common/stderr_log.h"
#include "shell/desktop_runtime_state.h"
#include "shell/launch_at_sign_in.h"
#include "shell/live_settings_access.h"
#include "shell/settings/live_settings.h"
#include "shell/settings/settings_file.h"
#include "shell/sync_server_state.h"
#include "shell/window/shell_events.h"
#include "store/clip_database.h"
#include "store/retention.h"

namespace tavrinel::shell {
namespace {

// The four items are created first, then the menu listing their ids in the same order, then the
// icon. The first failure returns, and later parts are not created. The callbacks hold platform by
// reference, so it must outlive the icon.
Status build_tray(platform::Platform& platform, const SetupHooks& hooks) {
    const platform::TrayMenuItem items[] = {
        {"open-quick", "Open Quick Window", true},
        {"open-full", "Open Full Window", true},
        {"hide-window", "Hide Tavrinel", true},
        {"quit-app", "Quit Tavrinel", true},
    };
    std::vector<std::string> ids;
    for (const auto& item : items) {
        TAVRINEL_CHECK(platform.tray.create_menu_item(item));
        ids.push_back(item.id);
    }
    TAVRINEL_CHECK(platform.tray.create_menu(kTrayMenuId, ids));
    platform::TrayIconSpec spec{kTrayIconId, kTrayMenuId, "Tavrinel", hooks.tray_image, false};
    return platform.tray.create_icon(
        spec, [&platform](const std::string& id) { window::on_tray_menu_event(platform, id); },
        [&platform](const platform::TrayIconEvent& event) {
            window::on_tray_icon_event(platform, event);
        });
}

}  // namespace

// The autostart argument anywhere on the command line makes the start hidden; without it, only the
// startup-task flag decides.
bool is_hidden_start(const std::vector<std::string>& command_line, bool launched_by_startup_task) {
    for (const auto& arg : command_line) {
        if (arg == kAutostartArgument)
            return true;
    }
    return launched_by_startup_task;
}

Status setup_app(platform::Platform& platform, const SetupHooks& hooks) {
    // Without this state nothing is loaded or created, and start-up stops.
    auto runtime = platform.app.states().find<DesktopRuntimeState>();
    if (!runtime)
        return fail("The desktop runtime state is not registered.");
    // May be absent, which counts as not launched by the startup task.
    auto launch = platform.app.states().find<StartupLaunch>();

    // 1. Hidden start.
    const bool hidden =
        is_hidden_start(platform.app.command_line(), launch && launch->launched_by_startup_task);

    // 2. Settings from the file, or the defaults.
    auto settings_path = desktop_settings_path(platform);
    // Never fails: any problem gives the defaults, and the later steps go on.
    settings::DesktopSettings loaded =
        settings::load_desktop_settings(platform.system_io, settings_path);

    // 3. Launch at sign-in.
    auto startup = set_packaged_startup(platform, loaded.launch_on_startup_enabled);
    // The system's answer replaces the file's value. On failure the flag becomes false, and that
    // false value is what step 4 stores and saves.
    if (startup.ok()) {
        loaded.launch_on_startup_enabled = *startup;
    } else {
        write_stderr_line(
            platform.system_io,
            "Failed to apply Tavrinel startup setting during setup: " + startup.error());
        loaded.launch_on_startup_enabled = false;
    }

    // 4. The live settings, written back (stop).
    TAVRINEL_CHECK(settings::store_desktop_settings(runtime->settings, loaded));
    // The save comes after the live store, so a save failure stops start-up with the live record
    // already replaced.
    TAVRINEL_CHECK(settings::save_desktop_settings(platform.system_io, settings_path, loaded));

    // 5. Window backdrop (stop).
    if (hooks.apply_window_effect) {
        TAVRINEL_CHECK(hooks.apply_window_effect(platform, loaded.dark_mode_enabled));
    }

    // 6. Global shortcut: a shortcut that cannot be registered is logged and start-up goes on.
    if (hooks.register_global_shortcut) {
        // The loaded text is passed on as it is, not validated here.
        auto registered = hooks.register_global_shortcut(platform, loaded.shortcut);
        if (!registered.ok()) {
            write_stderr_line(
                platform.system_io,
                "Failed to register the Tavrinel shortcut during setup: " + registered.error());
        }
    }

    // 7. Tray icon (stop).
    TAVRINEL_CHECK(build_tray(platform, hooks));

    // 8. Clip database (stop).
    TAVRINEL_TRY(auto data_folder, platform.app.data_folder());
    TAVRINEL_TRY(auto db_path, store::clip_database_path(platform.system_io, data_folder));
    TAVRINEL_CHECK(store::init_clip_database(platform.system_io, db_path));

    // 9. System clipboard history import; never stops start-up.
    Result<HistoryImportReport> imported =
        hooks.import_system_history
            ? hooks.import_system_history(platform, db_path)
            : Result<HistoryImportReport>(HistoryImportReport{"", 0, false});
    // The report supplies step 11's capture status. With no import hook, this uses an empty
    // message, 0 imported and no history.
    HistoryImportReport report =
        startup_history_import_status(platform.system_io, std::move(imported));

    // 10. Retention, once; failures are only logged.
    auto expired =
        store::delete_expired_clips(db_path, loaded.clip_expiry_days, loaded.clip_expiry_enabled);
    // Expiry runs before the storage limit, so the limit counts only clips that are left.
    if (!expired.ok()) {
        write_stderr_line(platform.system_io,
                          "Failed to apply clip expiry cleanup during startup: " + expired.error());
    }
    auto trimmed = store::enforce_clip_storage_limit(db_path, loaded.clip_storage_limit);
    if (!trimmed.ok()) {
        write_stderr_line(
            platform.system_io,
            "Failed to enforce clip storage limit during startup: " + trimmed.error());
    }

    // 11. AppState.
    SharedClipboard clipboard = new_shared_clipboard();
    SuppressedHash suppressed = new_suppressed_hash();
    auto app_state =
        std::make_shared<AppState>(db_path, clipboard, suppressed,
                                   CaptureStatus{listener_mode_label(report.history_available),
                                                 report.status_message, report.imported_count});
    // A keeper that fails to open is only logged, and database_keeper stays empty.
    auto keeper = store::ClipDatabaseKeeper::open(db_path);
    if (keeper.ok()) {
        app_state->database_keeper.emplace(std::move(*keeper));
    } else {
        write_stderr_line(platform.system_io,
                          "Failed to keep the clip database open: " + keeper.error());
    }
    platform.app.states().manage(std::move(app_state));

    // 12. SyncServerState, sharing the clipboard lock; the server is not started.
    platform.app.states().manage(
        std::make_shared<SyncServerState>(new_sync_server_state(clipboard, platform.sockets)));

    // 13. The clipboard monitor, on every launch.
    if (hooks.start_clipboard_monitor) {
        // The monitor gets the same clipboard and suppressed hash that AppState holds.
        hooks.start_clipboard_monitor(platform, MonitorStart{db_path, clipboard, suppressed});
    }

    // 14. The window, unless the start is hidden (stop).
    if (!hidden) {
        // Compact mode picks which hook runs; a hook that is not set means no window is shown, and
        // no error.
        const auto& show = loaded.compact_mode_enabled ? hooks.apply_compact_window_mode
                                                       : hooks.apply_full_window_mode;
        if (show)
            TAVRINEL_CHECK(show(platform));
    }
    return {};
}

}  // namespace tavrinel::shell
