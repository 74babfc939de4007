file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/profile)
file(WRITE ${WORK_DIR}/a-file "not a folder")

# Each case: expected exit code, a part of the message, then the arguments ("|" separated).
set(cases
  "2@\"--headless\" is an option@--profile-dir|--headless|--frames|1"
  "2@option --input needs a value (\"--profile-dir\" is an option)@--headless|--input|--profile-dir|${WORK_DIR}/x"
  "2@is not a folder@--headless|--frames|1|--profile-dir|${WORK_DIR}/a-file"
  "2@is not a regular file@--headless|--frames|1|--profile-dir|${WORK_DIR}/profile|--input|${WORK_DIR}"
  "2@/dev/zero: is not a regular file@--headless|--frames|1|--profile-dir|${WORK_DIR}/profile|--input|/dev/zero"
)
foreach(case IN LISTS cases)
  string(REPLACE "@" ";" case "${case}")
  list(GET case 0 want_rc)
  list(GET case 1 want_text)
  list(GET case 2 args)
  string(REPLACE "|" ";" args "${args}")
  execute_process(COMMAND ${BREVON} ${args} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL want_rc)
    message(FATAL_ERROR "brevon ${args}: exit ${rc}, expected ${want_rc}\n${err}")
  endif()
  string(FIND "${err}" "${want_text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "brevon ${args}: the message lacks \"${want_text}\":\n${err}")
  endif()
endforeach()
# Nothing named like an option was made in the working folder.
file(GLOB made LIST_DIRECTORIES true ${WORK_DIR}/--*)
if(made)
  message(FATAL_ERROR "an option was taken as a folder name: ${made}")
endif()
# An empty profile folder is an error, not the real data folder.
execute_process(COMMAND ${BREVON} --headless --frames 1 --profile-dir "" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "not an empty one")
  message(FATAL_ERROR "--profile-dir \"\": exit ${rc}\n${err}")
endif()

# A first screen whose layout cannot be loaded stops the program, naming the file.
file(COPY ${RESOURCES}/ DESTINATION ${WORK_DIR}/res)
file(WRITE ${WORK_DIR}/res/ui/GameLayer.csb "{ broken")
foreach(screen GameLayer MainLayer)
  if(screen STREQUAL "MainLayer")
    file(COPY ${RESOURCES}/ui/GameLayer.csb DESTINATION ${WORK_DIR}/res/ui)
    file(WRITE ${WORK_DIR}/res/ui/MainLayer.csb "{ broken")
  endif()
  execute_process(COMMAND ${BREVON} --headless --frames 5 --profile-dir ${WORK_DIR}/profile --resources ${WORK_DIR}/res
                          --screen ${screen} --state-out ${WORK_DIR}/state-${screen}.json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "a broken ${screen}.csb: exit ${rc}, expected 1\n${err}")
  endif()
  if(NOT err MATCHES "cannot start: the screen \"${screen}\" could not be built from its layout \"${screen}.csb\"")
    message(FATAL_ERROR "a broken ${screen}.csb: the message does not name it:\n${err}")
  endif()
  if(EXISTS ${WORK_DIR}/state-${screen}.json)
    message(FATAL_ERROR "the run went on without its first screen")
  endif()
endforeach()
