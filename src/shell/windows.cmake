# Window modes, compact placement, shortcut, tray and window events of the shell.
add_library(tavrinel_shell_windows
  ${CMAKE_CURRENT_LIST_DIR}/windows/compact_placement.cpp
)
target_include_directories(tavrinel_shell_windows PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_shell_windows PUBLIC tavrinel_common)
