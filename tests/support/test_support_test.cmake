# The support library's own test; benchmarks built without the tests take only the library.
if(TAVRINEL_BUILD_TESTS)
  tavrinel_add_test(NAME test_support_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_support_test.cpp)
endif()
