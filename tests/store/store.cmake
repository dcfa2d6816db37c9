tavrinel_add_test(NAME store_clip_records_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_records_test.cpp LIBS tavrinel_store)
tavrinel_add_test(NAME store_html_fragment_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_fragment_test.cpp LIBS tavrinel_store)
