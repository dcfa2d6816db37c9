add_executable(x11_input_key_recorder ${CMAKE_CURRENT_LIST_DIR}/x11_input_key_recorder.cpp)
target_link_libraries(x11_input_key_recorder PRIVATE PkgConfig::TAVRINEL_INPUT_X11)

tavrinel_add_test(NAME platform_x11_input_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_input_test.cpp
  LIBS tavrinel_linux_input PkgConfig::TAVRINEL_INPUT_X11 tavrinel_test_support_x11
  LABELS x11)
target_compile_definitions(platform_x11_input_test PRIVATE
  TAVRINEL_KEY_RECORDER="$<TARGET_FILE:x11_input_key_recorder>")
add_dependencies(platform_x11_input_test x11_input_key_recorder)

tavrinel_add_test(NAME platform_ibus_presence_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ibus_presence_test.cpp
  LIBS tavrinel_linux_input)
