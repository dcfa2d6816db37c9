tavrinel_add_test(NAME shell_settings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp LIBS tavrinel_settings tavrinel_platform_fake)
tavrinel_add_test(NAME shell_settings_shortcut_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shortcut_test.cpp LIBS tavrinel_settings)
