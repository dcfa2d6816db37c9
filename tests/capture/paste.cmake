tavrinel_add_test(NAME capture_paste_typing_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_typing_text_test.cpp
  LIBS tavrinel_paste)
tavrinel_add_test(NAME capture_paste_job_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_job_test.cpp
  LIBS tavrinel_paste tavrinel_platform_fake)
# Typing into Tk, GTK and xterm fields; the GTK field is the end-to-end tests' peer.
find_program(TAVRINEL_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TARGET tavrinel_linux_input AND TARGET tavrinel_platform_fake AND TAVRINEL_SYSTEM_PYTHON)
  tavrinel_add_test(NAME capture_paste_typing_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_typing_x11_test.cpp
    LIBS tavrinel_paste tavrinel_platform_fake tavrinel_linux_input tavrinel_test_support_x11
      nlohmann_json::nlohmann_json
    LABELS x11)
  target_compile_definitions(capture_paste_typing_x11_test PRIVATE
    TAVRINEL_PYTHON="${TAVRINEL_SYSTEM_PYTHON}"
    TAVRINEL_TK_TEXT_TARGET="${PROJECT_SOURCE_DIR}/tests/e2e/text_target.py"
    TAVRINEL_GTK_TEXT_FIELD="$<TARGET_FILE:e2e_text_field_peer>")
  add_dependencies(capture_paste_typing_x11_test e2e_text_field_peer)
endif()
