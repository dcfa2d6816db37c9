tavrinel_add_test(NAME history_archive_progress_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_progress_test.cpp
  LIBS tavrinel_history tavrinel_platform_fake)
tavrinel_add_test(NAME history_archive_export_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_export_test.cpp
  LIBS tavrinel_history tavrinel_platform_fake)
tavrinel_add_test(NAME history_archive_import_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_import_test.cpp
  LIBS tavrinel_history tavrinel_platform_fake)
tavrinel_add_test(NAME history_archive_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_reader_test.cpp
  LIBS tavrinel_history tavrinel_platform_fake)
# Its own process: it measures the peak resident memory of reading hostile archives.
tavrinel_add_test(NAME history_archive_hostile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_hostile_test.cpp
  LIBS tavrinel_history tavrinel_platform_fake)
if(TAVRINEL_SANITIZE)
  # Shadow memory makes the resident figures meaningless there.
  target_compile_definitions(history_archive_hostile_test PRIVATE TAVRINEL_SANITIZED=1)
endif()
