# tavrinel_linux_sockets: Sockets on POSIX (the TCP listener and streams of the sync server, the
# outbound address). No GTK or X11: tests of the sync server link it to listen on 127.0.0.1.
add_library(tavrinel_linux_sockets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/posix_sockets.cpp
)
target_include_directories(tavrinel_linux_sockets PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_linux_sockets
  PUBLIC tavrinel_platform_api
  PRIVATE tavrinel_native_system_io)
