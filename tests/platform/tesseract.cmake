# Text recognition with Tesseract: the user's languages from the locale variables, the models
# for them, and the recognizer on rendered images.
tavrinel_add_test(NAME platform_locale_languages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locale_languages_test.cpp
  LIBS tavrinel_linux_system_services)
tavrinel_add_test(NAME platform_tesseract_languages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tesseract_languages_test.cpp
  LIBS tavrinel_linux_system_services)
tavrinel_add_test(NAME platform_tesseract_text_recognizer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tesseract_text_recognizer_test.cpp
  LIBS tavrinel_linux_system_services tavrinel_test_text_image)
