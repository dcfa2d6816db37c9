# Tests of the capture module: core tests on the fake platform, integration tests on Xvfb.
if(TARGET tavrinel_capture)
  tavrinel_add_test(NAME capture_sensitive_text_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sensitive_text_test.cpp
    LIBS tavrinel_capture)
  tavrinel_add_test(NAME capture_clipboard_html_format_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_html_format_test.cpp
    LIBS tavrinel_capture)
endif()

if(TARGET tavrinel_capture AND TARGET tavrinel_platform_fake)
  tavrinel_add_test(NAME capture_clipboard_monitor_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_monitor_test.cpp
    LIBS tavrinel_capture tavrinel_platform_fake)
endif()

if(TARGET tavrinel_capture AND TARGET tavrinel_platform_fake)
  tavrinel_add_test(NAME capture_clip_restore_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_restore_test.cpp
    LIBS tavrinel_capture tavrinel_platform_fake)
  tavrinel_add_test(NAME capture_main_thread_task_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_thread_task_test.cpp
    LIBS tavrinel_capture tavrinel_platform_fake)
  tavrinel_add_test(NAME capture_foreground_app_origin_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/foreground_app_origin_test.cpp
    LIBS tavrinel_capture tavrinel_platform_fake)
endif()

if(TARGET tavrinel_capture AND TARGET tavrinel_platform_fake AND TARGET tavrinel_linux_clipboard)
  tavrinel_add_test(NAME capture_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_x11_test.cpp
    LIBS tavrinel_capture tavrinel_platform_fake tavrinel_linux_clipboard
      tavrinel_test_support_x11
    LABELS x11)
endif()
