# tavrinel_test_support: what tests and benchmarks share (namespace tavrinel::test): temporary
# folders, waits on conditions, environments, peer programs and a WebSocket client. It needs no
# display and links no X11; the X11 helpers are tavrinel_test_support_x11 (support_x11.cmake).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(tavrinel_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eventually.cpp
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/websocket_client.cpp)
target_include_directories(tavrinel_test_support
  PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_test_support PUBLIC tavrinel_common Threads::Threads)

# Text drawn into PNG images (cairo), apart so that only its users link cairo.
pkg_check_modules(TAVRINEL_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_library(tavrinel_test_text_image STATIC ${CMAKE_CURRENT_LIST_DIR}/text_image.cpp)
target_include_directories(tavrinel_test_text_image PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tavrinel_test_text_image PRIVATE PkgConfig::TAVRINEL_TEST_CAIRO)
