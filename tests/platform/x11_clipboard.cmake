# Tests of the X11 clipboard backend; each starts its own Xvfb and uses xclip as a peer.
if(TARGET tavrinel_linux_clipboard)
  add_library(tavrinel_x11_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/x11_test_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x11_test_owner.cpp)
  target_include_directories(tavrinel_x11_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests
    ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tavrinel_x11_test_support PUBLIC tavrinel_common
    PkgConfig::TAVRINEL_CLIPBOARD_X11 Threads::Threads)

  tavrinel_add_test(NAME x11_clipboard_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_clipboard_test.cpp
    LIBS tavrinel_linux_clipboard tavrinel_x11_test_support
    LABELS x11)
endif()

if(TARGET tavrinel_linux_clipboard)
  tavrinel_add_test(NAME x11_source_app_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_source_app_test.cpp
    LIBS tavrinel_linux_clipboard tavrinel_x11_test_support
    LABELS x11)
endif()
