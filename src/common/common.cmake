add_library(tavrinel_common
  ${CMAKE_CURRENT_LIST_DIR}/result.h
  ${CMAKE_CURRENT_LIST_DIR}/guarded.h
)
set_target_properties(tavrinel_common PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(tavrinel_common PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_common PUBLIC Threads::Threads)
