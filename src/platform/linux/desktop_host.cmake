# tavrinel_linux_host: the desktop host on Linux (GTK 3 main loop, WebKitGTK view on the app
# origin, bridge, tray, global shortcuts, single instance, autostart, dialogs, link opener).
pkg_check_modules(TAVRINEL_HOST_GTK REQUIRED IMPORTED_TARGET GLOBAL gtk+-3.0 webkit2gtk-4.1 x11
  ayatana-appindicator3-0.1)
find_package(nlohmann_json 3 REQUIRED)

add_library(tavrinel_linux_host STATIC
  ${CMAKE_CURRENT_LIST_DIR}/heap_release.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_bus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_view_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tooltip_requery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_host_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sigterm_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gio_opener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdk_pixbuf_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socket_single_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xdg_autostart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_global_shortcuts.cpp
)
target_include_directories(tavrinel_linux_host PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_linux_host
  PUBLIC tavrinel_platform_api tavrinel_page_bridge tavrinel_common PkgConfig::TAVRINEL_HOST_GTK nlohmann_json::nlohmann_json
  Threads::Threads
  # X11Connection (one error hook for all of the backend's own X connections).
  PRIVATE tavrinel_linux_clipboard tavrinel_native_system_io)

# The bundle of all of the backend's services.
add_library(tavrinel_linux_backend STATIC
  ${CMAKE_CURRENT_LIST_DIR}/linux_backend.cpp
)
target_link_libraries(tavrinel_linux_backend PUBLIC
  tavrinel_linux_host tavrinel_linux_clipboard tavrinel_linux_input
  tavrinel_linux_system_services tavrinel_linux_sockets tavrinel_native_system_io)
