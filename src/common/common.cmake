add_library(tavrinel_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/result.h
  ${CMAKE_CURRENT_LIST_DIR}/guarded.h
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siphash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utc_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stderr_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_codec.cpp
)
target_include_directories(tavrinel_common PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_include_directories(tavrinel_common SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tavrinel_common
  PUBLIC Threads::Threads
  PRIVATE PkgConfig::SODIUM PkgConfig::LIBPNG)
