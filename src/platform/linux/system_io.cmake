# tavrinel_native_system_io: SystemIo on POSIX (files, private folders, a thread with a chosen
# stack, standard error) and the thread-safe system error text. No GTK or X11: the fake, tests and
# benchmarks link it too; the core is handed a SystemIo instead.
add_library(tavrinel_native_system_io STATIC
  ${CMAKE_CURRENT_LIST_DIR}/system_error_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_private_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_pending_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_system_io.cpp
)
# Headers only from the rest of src/ (result.h, platform/api).
target_include_directories(tavrinel_native_system_io PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_native_system_io PUBLIC Threads::Threads)
