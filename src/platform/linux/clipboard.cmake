# tavrinel_linux_clipboard: the X11 clipboard and source-application backend.
pkg_check_modules(TAVRINEL_CLIPBOARD_X11 REQUIRED IMPORTED_TARGET GLOBAL x11 xfixes)

add_library(tavrinel_linux_clipboard STATIC
  ${CMAKE_CURRENT_LIST_DIR}/x11_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_wake_pipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_selection_watcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_selection_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_selection_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_source_app.cpp
)
target_include_directories(tavrinel_linux_clipboard PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_linux_clipboard
  PUBLIC tavrinel_platform_api tavrinel_common PkgConfig::TAVRINEL_CLIPBOARD_X11 Threads::Threads
  PRIVATE tavrinel_native_system_io)
