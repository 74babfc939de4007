file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/bad.txt "# fine\n10 down 5 5\n11 wiggle 3 3\n")
execute_process(
  COMMAND ${BREVON} --headless --frames 10 --profile-dir ${WORK_DIR}/profile --input ${WORK_DIR}/bad.txt
          --state-out ${WORK_DIR}/state.json
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a bad script should exit with 2, got ${rc}\n${err}")
endif()
if(NOT err MATCHES "bad.txt:3: unknown event \"wiggle\"")
  message(FATAL_ERROR "the error does not name line 3: ${err}")
endif()
if(EXISTS ${WORK_DIR}/state.json)
  message(FATAL_ERROR "the run started although the script was bad")
endif()
