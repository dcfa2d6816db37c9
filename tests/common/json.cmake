tavrinel_add_test(NAME common_json_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_reader_test.cpp LIBS tavrinel_json)
tavrinel_add_test(NAME common_json_writer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_writer_test.cpp LIBS tavrinel_json)

# The reader's fuzz harness is a project of its own (fuzz/), built with an AFL++ compiler as
# part of the normal build; the test only runs afl-fuzz for a bounded time.
find_program(TAVRINEL_AFL_CXX NAMES afl-clang-fast++ afl-clang-lto++ afl-c++)
find_program(TAVRINEL_AFL_FUZZ NAMES afl-fuzz)
if(TAVRINEL_AFL_CXX AND TAVRINEL_AFL_FUZZ)
  include(ExternalProject)
  set(_json_fuzz_build ${CMAKE_CURRENT_BINARY_DIR}/json_fuzz)
  ExternalProject_Add(common_json_reader_fuzz_harness
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${_json_fuzz_build}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TAVRINEL_AFL_CXX} -DCMAKE_BUILD_TYPE=Release
               -DTAVRINEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)
  add_test(NAME common_json_reader_fuzz
    COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${_json_fuzz_build}/json_reader_fuzz
            ${PROJECT_SOURCE_DIR}/fuzz/corpus 60)
  set_tests_properties(common_json_reader_fuzz PROPERTIES LABELS fuzz TIMEOUT 300 COST 60)
else()
  message(STATUS "afl-fuzz or an AFL++ compiler is missing: the JSON reader fuzz test is not built")
endif()
