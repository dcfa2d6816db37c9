tavrinel_add_test(NAME platform_x11_desktop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_desktop_test.cpp
  LIBS tavrinel_linux_input tavrinel_test_support_x11
  LABELS x11)
target_compile_definitions(platform_x11_desktop_test PRIVATE
  TAVRINEL_KEY_RECORDER="$<TARGET_FILE:x11_input_key_recorder>")
add_dependencies(platform_x11_desktop_test x11_input_key_recorder)

# The accessibility bus of a private session bus, with the end-to-end tests' GTK text field.
find_program(TAVRINEL_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TAVRINEL_SYSTEM_PYTHON)
  tavrinel_add_test(NAME platform_x11_desktop_atspi_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_desktop_atspi_test.cpp
    LIBS tavrinel_linux_input tavrinel_test_support_x11 PkgConfig::TAVRINEL_INPUT_X11
      PkgConfig::TAVRINEL_INPUT_ATSPI
    LABELS x11)
  target_compile_definitions(platform_x11_desktop_atspi_test PRIVATE
    TAVRINEL_GTK_TEXT_FIELD="$<TARGET_FILE:e2e_text_field_peer>")
  add_dependencies(platform_x11_desktop_atspi_test e2e_text_field_peer)
endif()
