add_library(tavrinel_json STATIC
  ${CMAKE_CURRENT_LIST_DIR}/json/value.h
  ${CMAKE_CURRENT_LIST_DIR}/json/describe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json/text_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json/decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json/writer.cpp
)
target_include_directories(tavrinel_json PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_json PUBLIC tavrinel_common)
