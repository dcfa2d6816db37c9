# The composition: the application wired onto the Linux desktop host, and the program. The only
# place where the backend and the application meet; neither links the other.
add_library(tavrinel_composition STATIC ${CMAKE_CURRENT_LIST_DIR}/host_context_from_app.cpp)
target_include_directories(tavrinel_composition PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_composition PUBLIC tavrinel_linux_host tavrinel_app)

add_executable(tavrinel ${PROJECT_SOURCE_DIR}/src/main.cpp)
set_target_properties(tavrinel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/src)
target_link_libraries(tavrinel PRIVATE
  tavrinel_linux_backend tavrinel_composition tavrinel_web_assets tavrinel_shell)
