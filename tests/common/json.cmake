tavrinel_add_test(NAME common_json_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_reader_test.cpp LIBS tavrinel_json)
tavrinel_add_test(NAME common_json_writer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_writer_test.cpp LIBS tavrinel_json)
