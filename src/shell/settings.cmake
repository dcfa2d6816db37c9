add_library(tavrinel_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings/desktop_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settings_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settings_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/live_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/shortcut.cpp
)
target_include_directories(tavrinel_settings PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_settings PUBLIC tavrinel_json tavrinel_common tavrinel_platform_api)
