# The user's languages from the locale variables, and the Tesseract models for them.
tavrinel_add_test(NAME platform_locale_languages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locale_languages_test.cpp
  LIBS tavrinel_linux_system_services)
tavrinel_add_test(NAME platform_tesseract_languages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tesseract_languages_test.cpp
  LIBS tavrinel_linux_system_services)
