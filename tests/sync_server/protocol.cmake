tavrinel_add_test(NAME sync_message_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_message_reader_test.cpp LIBS tavrinel_sync_protocol)
tavrinel_add_test(NAME sync_message_writer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_message_writer_test.cpp LIBS tavrinel_sync_protocol)
tavrinel_add_test(NAME sync_server_live_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_server_live_test.cpp
  LIBS tavrinel_sync_server tavrinel_platform_fake tavrinel_linux_sockets)
# Debian's python3 with python3-websockets plays a phone in some cases.
find_program(TAVRINEL_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
target_compile_definitions(sync_server_live_test PRIVATE
  TAVRINEL_PYTHON="${TAVRINEL_SYSTEM_PYTHON}"
  TAVRINEL_PYTHON_PHONE="${CMAKE_CURRENT_LIST_DIR}/python_phone.py")
tavrinel_add_test(NAME sync_clip_queries_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_clip_queries_test.cpp LIBS tavrinel_sync_server)
tavrinel_add_test(NAME sync_clip_search_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_clip_search_test.cpp LIBS tavrinel_sync_server)
tavrinel_add_test(NAME websocket_frames_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/websocket_frames_test.cpp
  LIBS tavrinel_websocket)
tavrinel_add_test(NAME sync_phone_work_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/phone_work_test.cpp LIBS tavrinel_sync_server)
