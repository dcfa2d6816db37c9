# The page bridge protocol, driven through the fake backend with the program's allow-list.
tavrinel_add_test(NAME platform_page_bridge_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_bridge_test.cpp
  LIBS tavrinel_platform_fake tavrinel_app)
