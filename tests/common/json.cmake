tavrinel_add_test(NAME common_json_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_reader_test.cpp LIBS tavrinel_json)
