# tavrinel_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2])
# Registers one GoogleTest program with ctest; every test has the shared test support
# (tests/support, configured before the tests), which links no X11, and the system's own SystemIo
# to hand in. Tests on a display list tavrinel_test_support_x11 in LIBS; unlabelled tests need
# no display, and the target tavrinel_headless_tests builds just those (the sanitizer builds
# use it).
function(tavrinel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # Without optimisation: a tenth less build time. The code under test keeps the build's flags.
  target_compile_options(${T_NAME} PRIVATE -O0)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tavrinel_test_support tavrinel_native_system_io
    GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    TAVRINEL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TAVRINEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600)
  if(TAVRINEL_SANITIZER_ENVIRONMENT)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${TAVRINEL_SANITIZER_ENVIRONMENT}")
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  else()
    if(NOT TARGET tavrinel_headless_tests)
      add_custom_target(tavrinel_headless_tests)
    endif()
    add_dependencies(tavrinel_headless_tests ${T_NAME})
  endif()
endfunction()

# tavrinel_add_bench(NAME name SOURCES a.cpp LIBS lib1)
function(tavrinel_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} tavrinel_native_system_io benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
