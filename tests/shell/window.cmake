tavrinel_add_test(NAME shell_window_compact_placement_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_compact_placement_test.cpp
  LIBS tavrinel_shell)
tavrinel_add_test(NAME shell_window_modes_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_modes_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_window_compact_anchor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_compact_anchor_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_window_shortcut_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_shortcut_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_window_events_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_events_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
if(TARGET tavrinel)
  tavrinel_add_test(NAME shell_window_shortcut_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_shortcut_x11_test.cpp
    LIBS tavrinel_test_support_x11
    LABELS x11)
  target_compile_definitions(shell_window_shortcut_x11_test PRIVATE
    TAVRINEL_PROGRAM="$<TARGET_FILE:tavrinel>")
  add_dependencies(shell_window_shortcut_x11_test tavrinel)
endif()
if(TARGET tavrinel_linux_backend)
  tavrinel_add_test(NAME shell_window_placement_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_placement_x11_test.cpp
    LIBS tavrinel_shell tavrinel_linux_backend tavrinel_composition tavrinel_test_web_assets
      tavrinel_test_support_x11 X11
    LABELS x11)
endif()
