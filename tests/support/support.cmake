# tavrinel_test_support: what tests and benchmarks share (namespace tavrinel::test): temporary
# folders, waits on conditions, peer programs, private X sessions and the X11 peers. Only the
# header-only x11_session_environment.h needs GoogleTest; the library itself does not.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(TAVRINEL_TEST_X11 REQUIRED IMPORTED_TARGET x11)

add_library(tavrinel_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eventually.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xclip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_scripted_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_active_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/websocket_client.cpp)
target_include_directories(tavrinel_test_support
  PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_test_support
  PUBLIC tavrinel_common Threads::Threads
  PRIVATE PkgConfig::TAVRINEL_TEST_X11)

# A hostile clipboard owner whose INCR transfers never end, as a program of its own.
add_executable(x11_endless_incr_owner ${CMAKE_CURRENT_LIST_DIR}/x11_endless_incr_owner.cpp)
target_link_libraries(x11_endless_incr_owner PRIVATE PkgConfig::TAVRINEL_TEST_X11)

# Text drawn into PNG images (cairo), apart so that only its users link cairo.
pkg_check_modules(TAVRINEL_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_library(tavrinel_test_text_image STATIC ${CMAKE_CURRENT_LIST_DIR}/text_image.cpp)
target_include_directories(tavrinel_test_text_image PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tavrinel_test_text_image PRIVATE PkgConfig::TAVRINEL_TEST_CAIRO)
