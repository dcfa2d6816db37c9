tavrinel_add_test(NAME platform_x11_desktop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_desktop_test.cpp
  LIBS tavrinel_linux_input tavrinel_test_support_x11
  LABELS x11)
target_compile_definitions(platform_x11_desktop_test PRIVATE
  TAVRINEL_KEY_RECORDER="$<TARGET_FILE:x11_input_key_recorder>")
add_dependencies(platform_x11_desktop_test x11_input_key_recorder)
