tavrinel_add_test(NAME platform_posix_system_io_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_system_io_test.cpp
  LIBS tavrinel_native_system_io tavrinel_common)
tavrinel_add_test(NAME platform_system_error_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_error_text_test.cpp
  LIBS tavrinel_native_system_io)
