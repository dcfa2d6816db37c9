tavrinel_add_test(NAME common_guarded_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/guarded_test.cpp LIBS tavrinel_common)
