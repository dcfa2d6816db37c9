tavrinel_add_test(NAME shell_windows_compact_placement_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_compact_placement_test.cpp
  LIBS tavrinel_shell_windows)
tavrinel_add_test(NAME shell_windows_modes_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_modes_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake)
tavrinel_add_test(NAME shell_windows_compact_anchor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_compact_anchor_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake)
tavrinel_add_test(NAME shell_windows_shortcut_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_shortcut_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake)
tavrinel_add_test(NAME shell_windows_events_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_events_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake)
tavrinel_add_test(NAME shell_windows_paste_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_paste_commands_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake tavrinel_store)
