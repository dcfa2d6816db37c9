// Handlers of events from outside the page: the tray icon and its menu, the close request of
// the window "main" and a second launch. They never fail outwards: failures are stderr lines.
#pragma once

#include <string>
#include <vector>

#include "platform/api/platform.h"

namespace tavrinel::shell::window {

inline constexpr const char* kTrayOpenQuick = "open-quick";
inline constexpr const char* kTrayOpenFull = "open-full";
inline constexpr const char* kTrayHideWindow = "hide-window";
inline constexpr const char* kTrayQuitApp = "quit-app";

// A left click released on the icon toggles like the shortcut; every other event is ignored.
void on_tray_icon_event(platform::Platform& platform, const platform::TrayIconEvent& event);
// The four menu entries by id; other ids are ignored.
void on_tray_menu_event(platform::Platform& platform, const std::string& item_id);

// A close request of "main" while not quitting is prevented: hidden to the tray in background
// mode, else the program exits with code 0.
void on_window_event(platform::Platform& platform, platform::Window& window,
                     platform::WindowEvent& event);

// A later launch shows the full window of this instance.
void on_second_instance(platform::Platform& platform, const std::vector<std::string>& args,
                        const std::string& working_dir);

}  // namespace tavrinel::shell::window
