# Bounded afl-fuzz runs of the frame parser and the phone message reader; their harnesses are
# built with the JSON reader's in the fuzz project (tests/common/json.cmake).
if(TARGET common_json_reader_fuzz_harness)
  include(ExternalProject)
  ExternalProject_Get_Property(common_json_reader_fuzz_harness BINARY_DIR)
  add_test(NAME sync_ws_frame_fuzz
    COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${BINARY_DIR}/ws_frame_fuzz
            ${PROJECT_SOURCE_DIR}/fuzz/ws_frame_corpus 60)
  add_test(NAME sync_message_fuzz
    COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${BINARY_DIR}/sync_message_fuzz
            ${PROJECT_SOURCE_DIR}/fuzz/sync_message_corpus 60)
  set_tests_properties(sync_ws_frame_fuzz sync_message_fuzz PROPERTIES LABELS fuzz TIMEOUT 300 COST 60)
endif()
