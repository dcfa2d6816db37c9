# Start-up, managed state, the window layer (modes, compact placement, theme, shortcut, tray and
# window events) and the command dispatcher with its commands.
add_library(tavrinel_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/launch_at_sign_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_settings_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/apply_desktop_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history_import_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/dispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/ordered_tasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/clip_read_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/clip_write_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/clip_edit_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/clip_export_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/history_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/settings_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/paste_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/sync_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/archive_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/lock_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/image_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/compact_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/compact_anchor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_modes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_toggles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/global_shortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/shell_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_hooks.cpp
)
target_include_directories(tavrinel_shell PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_shell PUBLIC
  tavrinel_common tavrinel_json tavrinel_store tavrinel_capture tavrinel_paste tavrinel_protect
  tavrinel_history tavrinel_settings tavrinel_sync_server tavrinel_platform_api
  nlohmann_json::nlohmann_json Threads::Threads)
