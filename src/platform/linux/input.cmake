# Keyboard input (XTest), other applications' windows (EWMH), monitors (XRandR) and the
# caret (AT-SPI) for the Linux backend.
pkg_check_modules(TAVRINEL_INPUT_X11 REQUIRED IMPORTED_TARGET GLOBAL x11 xtst xrandr xcb)
pkg_check_modules(TAVRINEL_INPUT_ATSPI REQUIRED IMPORTED_TARGET GLOBAL atspi-2 gobject-2.0 glib-2.0)
add_library(tavrinel_linux_input
  ${CMAKE_CURRENT_LIST_DIR}/x11_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_input_keymap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_input_keysym.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_input_ping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xcb_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_desktop_monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atspi_focused_element.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ibus_presence.cpp
)
target_include_directories(tavrinel_linux_input PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_linux_input
  PUBLIC tavrinel_common tavrinel_platform_api
  PRIVATE PkgConfig::TAVRINEL_INPUT_X11 PkgConfig::TAVRINEL_INPUT_ATSPI Threads::Threads)
