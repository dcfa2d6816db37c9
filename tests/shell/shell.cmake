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
tavrinel_add_test(NAME shell_paste_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake tavrinel_store)
tavrinel_add_test(NAME shell_paste_commands_x11_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_commands_x11_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake tavrinel_store tavrinel_linux_input
    tavrinel_test_support_x11
  LABELS x11)
target_compile_definitions(shell_paste_commands_x11_test PRIVATE
  TAVRINEL_KEY_RECORDER="$<TARGET_FILE:x11_input_key_recorder>")
add_dependencies(shell_paste_commands_x11_test x11_input_key_recorder)
tavrinel_add_test(NAME shell_page_records_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_records_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake tavrinel_store)
tavrinel_add_test(NAME shell_update_settings_command_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_settings_command_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_clip_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_settings_window_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_window_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_archive_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_lock_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lock_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_image_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/image_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake)
tavrinel_add_test(NAME shell_linux_services_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_services_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake tavrinel_linux_system_services
    tavrinel_test_text_image)
tavrinel_add_test(NAME shell_ordered_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ordered_commands_test.cpp
  LIBS tavrinel_shell tavrinel_platform_fake tavrinel_store)
