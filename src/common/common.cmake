add_library(tavrinel_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/result.h
  ${CMAKE_CURRENT_LIST_DIR}/guarded.h
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siphash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utc_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stderr_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stb_image.cpp
)
target_include_directories(tavrinel_common PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_include_directories(tavrinel_common SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tavrinel_common
  PUBLIC Threads::Threads
  PRIVATE PkgConfig::SODIUM PkgConfig::LIBPNG)
# stb_image copies a chunk of length 0 (an empty IDAT) into a buffer it has not allocated yet,
# calling memcpy with a null pointer: harmless, and not our code to change, so UBSan's check
# of that one rule is off for the file that compiles stb_image.
if(TAVRINEL_SANITIZE MATCHES "undefined")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/stb_image.cpp
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=nonnull-attribute)
endif()
