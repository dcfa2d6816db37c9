# tavrinel_test_support_x11: private X sessions and the X11 peers (xclip, scripted and hostile
# clipboard owners, an active window), for the X11 and desktop-host tests and the benchmarks
# on Xvfb. Only the header-only x11_session_environment.h needs GoogleTest.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVRINEL_TEST_X11 REQUIRED IMPORTED_TARGET x11)

# A hostile clipboard owner whose INCR transfers never end, as a program of its own.
add_executable(x11_endless_incr_owner ${CMAKE_CURRENT_LIST_DIR}/x11_endless_incr_owner.cpp)
target_link_libraries(x11_endless_incr_owner PRIVATE PkgConfig::TAVRINEL_TEST_X11)

add_library(tavrinel_test_support_x11 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/x11_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xclip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_scripted_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_hostile_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_active_window.cpp)
target_link_libraries(tavrinel_test_support_x11
  PUBLIC tavrinel_test_support
  PRIVATE PkgConfig::TAVRINEL_TEST_X11)
target_compile_definitions(tavrinel_test_support_x11 PRIVATE
  TAVRINEL_ENDLESS_INCR_OWNER="$<TARGET_FILE:x11_endless_incr_owner>")
add_dependencies(tavrinel_test_support_x11 x11_endless_incr_owner)
