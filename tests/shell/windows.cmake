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
tavrinel_add_test(NAME shell_windows_paste_x11_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_paste_x11_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake tavrinel_store tavrinel_linux_input
  LABELS x11)
target_compile_definitions(shell_windows_paste_x11_test PRIVATE
  TAVRINEL_KEY_RECORDER="$<TARGET_FILE:x11_input_key_recorder>")
add_dependencies(shell_windows_paste_x11_test x11_input_key_recorder)
if(TARGET tavrinel)
  tavrinel_add_test(NAME shell_windows_shortcut_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_shortcut_x11_test.cpp
    LABELS x11)
  target_compile_definitions(shell_windows_shortcut_x11_test PRIVATE
    TAVRINEL_PROGRAM="$<TARGET_FILE:tavrinel>")
  add_dependencies(shell_windows_shortcut_x11_test tavrinel)
endif()
