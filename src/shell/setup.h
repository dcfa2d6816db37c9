// The setup hook: run once on the main thread when the event loop is ready. Loads and applies
// the settings, builds the tray, opens the database, registers the managed states and shows.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/app_state.h"
#include "shell/history_import_status.h"

namespace tavrinel::shell {

inline constexpr const char* kTrayIconId = "tavrinel-tray";
inline constexpr const char* kTrayMenuId = "tavrinel-tray-menu";

// What the clipboard monitor thread is started with.
struct MonitorStart {
    std::filesystem::path db_path;
    SharedClipboard clipboard_lock;
    SuppressedHash suppressed_hash;
};

// The steps whose bodies the caller binds (install_window_hooks, install_capture_hooks), so a
// start-up test can stub them, and the tray icon's image. An empty step is skipped as if it had
// succeeded.
struct SetupHooks {
    // The window's theme and backdrop for dark mode or not.
    std::function<Status(platform::Platform&, bool dark_mode)> apply_window_effect;
    // Registers the shortcut text; gives the canonical text now registered.
    std::function<Result<std::string>(platform::Platform&, const std::string& shortcut)>
        register_global_shortcut;
    // The tray icon's image.
    std::optional<platform::RgbaImage> tray_image;
    // The system clipboard history import into the database.
    std::function<Result<HistoryImportReport>(platform::Platform&, const std::filesystem::path&)>
        import_system_history;
    // Starts the clipboard monitor thread.
    std::function<void(platform::Platform&, MonitorStart)> start_clipboard_monitor;
    // Show the window in the full or the compact layout.
    std::function<Status(platform::Platform&)> apply_full_window_mode;
    std::function<Status(platform::Platform&)> apply_compact_window_mode;
};

// Whether the launch starts in the tray: "--autostart" anywhere on the command line (exact
// bytes), or the launch by the startup task.
bool is_hidden_start(const std::vector<std::string>& command_line, bool launched_by_startup_task);

// The setup hook. Fails with the text of the first step that stops start-up; the other steps'
// failures are lines on standard error.
Status setup_app(platform::Platform& platform, const SetupHooks& hooks);

}  // namespace tavrinel::shell
