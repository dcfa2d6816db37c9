# Tests of the Linux desktop host, each under an Xvfb of its own.
find_package(nlohmann_json 3 REQUIRED)
tavrinel_add_test(NAME linux_host_app_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_app_test.cpp
  LIBS tavrinel_composition tavrinel_test_web_assets tavrinel_test_support_x11
  LABELS x11)
tavrinel_add_test(NAME linux_host_single_instance_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_single_instance_test.cpp
  LIBS tavrinel_linux_host)
tavrinel_add_test(NAME linux_host_autostart_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_autostart_test.cpp
  LIBS tavrinel_linux_host)
tavrinel_add_test(NAME linux_host_shortcuts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_shortcuts_test.cpp
  LIBS tavrinel_linux_host tavrinel_test_support_x11
  LABELS x11)
tavrinel_add_test(NAME linux_host_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_dialogs_test.cpp
  LIBS tavrinel_linux_host tavrinel_test_support_x11
  LABELS x11)
tavrinel_add_test(NAME linux_host_tray_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_tray_test.cpp
  LIBS tavrinel_linux_host tavrinel_test_support_x11
  LABELS x11)
tavrinel_add_test(NAME linux_host_sigterm_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linux_host_sigterm_test.cpp
  LIBS tavrinel_linux_host)
# Its own process: it reads the process's thread count and resident memory.
tavrinel_add_test(NAME linux_host_task_pool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/task_pool_test.cpp
  LIBS tavrinel_linux_host)
if(TAVRINEL_SANITIZE)
  # The sanitizers' allocator keeps freed memory in quarantine: resident figures say nothing.
  target_compile_definitions(linux_host_task_pool_test PRIVATE TAVRINEL_SANITIZED=1)
endif()
