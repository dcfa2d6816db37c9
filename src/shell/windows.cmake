# Window modes, compact placement, theme, shortcut, tray and window events, and the paste
# commands of the shell. Start-up reaches it through install_window_hooks.
add_library(tavrinel_shell_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/windows/compact_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/compact_anchor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/window_focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/window_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/window_modes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/window_toggles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/global_shortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/shell_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/paste_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/window_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/window_hooks.cpp
)
target_include_directories(tavrinel_shell_windows PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_shell_windows PUBLIC
  tavrinel_common tavrinel_settings tavrinel_shell tavrinel_capture tavrinel_paste
  tavrinel_platform_api nlohmann_json::nlohmann_json Threads::Threads)
