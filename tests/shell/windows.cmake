tavrinel_add_test(NAME shell_windows_compact_placement_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_compact_placement_test.cpp
  LIBS tavrinel_shell_windows)
tavrinel_add_test(NAME shell_windows_modes_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_modes_test.cpp
  LIBS tavrinel_shell_windows tavrinel_platform_fake)
