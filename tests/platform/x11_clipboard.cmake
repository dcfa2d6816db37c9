# Tests of the X11 clipboard backend; each starts its own Xvfb and uses xclip as a peer.
if(TARGET tavrinel_linux_clipboard)
  tavrinel_add_test(NAME x11_clipboard_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_clipboard_test.cpp
    LIBS tavrinel_linux_clipboard tavrinel_test_support_x11
    LABELS x11)
  tavrinel_add_test(NAME x11_clipboard_contract_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_clipboard_contract_test.cpp
    LIBS tavrinel_linux_clipboard tavrinel_test_support_x11
    LABELS x11)
endif()

if(TARGET tavrinel_linux_clipboard)
  tavrinel_add_test(NAME x11_source_app_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_source_app_test.cpp
    LIBS tavrinel_linux_clipboard tavrinel_test_support_x11
    LABELS x11)
endif()
