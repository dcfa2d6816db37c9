tavrinel_add_test(NAME platform_fake_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fake_app_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_system_io_test.cpp
  LIBS tavrinel_platform_fake)
tavrinel_add_test(NAME platform_fake_clipboard_contract_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fake_clipboard_contract_test.cpp
  LIBS tavrinel_platform_fake)
