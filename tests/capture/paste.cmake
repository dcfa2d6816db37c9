tavrinel_add_test(NAME capture_paste_typing_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_typing_text_test.cpp
  LIBS tavrinel_paste)
tavrinel_add_test(NAME capture_paste_job_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paste_job_test.cpp
  LIBS tavrinel_paste tavrinel_platform_fake)
