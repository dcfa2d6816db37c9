tavrinel_add_test(NAME shell_dispatcher_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatcher_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_clip_read_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_read_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_startup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_get_desktop_settings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/get_desktop_settings_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
