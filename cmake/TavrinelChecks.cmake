# Compiler checks for our own targets: warnings (as errors with TAVRINEL_WERROR) and the
# sanitizer builds (TAVRINEL_SANITIZE). Headers of system packages are included as system
# headers, so their warnings stay out.
set(TAVRINEL_SANITIZE "" CACHE STRING
  "Sanitizers to build every target with: address,undefined or thread (empty: none)")
set_property(CACHE TAVRINEL_SANITIZE PROPERTY STRINGS "" "address,undefined" "address" "undefined" "thread")

# GCC's flow warnings (-Wmaybe-uninitialized above all) give false positives in sanitizer
# builds, even inside the standard library, so those builds show warnings without failing.
if("$ENV{CI}" STREQUAL "true" AND NOT TAVRINEL_SANITIZE)
  set(_tavrinel_werror_default ON)
else()
  set(_tavrinel_werror_default OFF)
endif()
option(TAVRINEL_WERROR "Treat compiler warnings as errors (on by default when CI=true)"
  ${_tavrinel_werror_default})

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(TAVRINEL_WERROR)
  add_compile_options(-Werror)
endif()

if(TAVRINEL_SANITIZE)
  if(NOT TAVRINEL_SANITIZE MATCHES "^(address,undefined|undefined,address|address|undefined|thread)$")
    message(FATAL_ERROR "TAVRINEL_SANITIZE must be address,undefined, address, undefined or thread, "
                        "not \"${TAVRINEL_SANITIZE}\"")
  endif()
  # Every report ends the program, so a test with one fails.
  add_compile_options(-fsanitize=${TAVRINEL_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TAVRINEL_SANITIZE})
  # Given to every test that ctest runs (TavrinelTesting.cmake, tests/e2e).
  set(TAVRINEL_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/ubsan_suppressions.txt"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()
