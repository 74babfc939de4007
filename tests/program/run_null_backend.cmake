# The program on the null backend (KITE_PLATFORM=null): a recorded match plays headless to the
# state it was recorded to end in, as on the desktop backend, with no pixel drawn; asked for a
# screenshot it says there are no pixels to save.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

foreach(backend sdl null)
  if(backend STREQUAL "null")
    set(ENV{KITE_PLATFORM} null)
  else()
    unset(ENV{KITE_PLATFORM})
  endif()
  execute_process(
    COMMAND ${BREVON} --headless --replay ${FIXTURE} --profile-dir ${WORK_DIR}/${backend} --state-out ${WORK_DIR}/${backend}.json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${backend}: --replay exited with ${rc}\n${out}\n${err}")
  endif()
  file(READ ${WORK_DIR}/${backend}.json state)
  string(JSON at_end GET "${state}" replay atEnd)
  string(JSON hash_${backend} GET "${state}" replay hash)
  string(JSON final GET "${state}" replay finalHash)
  if(NOT at_end OR NOT hash_${backend} STREQUAL final)
    message(FATAL_ERROR "${backend}: the replay did not end as recorded (end ${at_end}, ${hash_${backend}} vs ${final})")
  endif()
endforeach()
if(NOT hash_sdl STREQUAL hash_null)
  message(FATAL_ERROR "the same replay ended in ${hash_sdl} on the desktop backend, ${hash_null} on the null one")
endif()

set(ENV{KITE_PLATFORM} null)
execute_process(
  COMMAND ${BREVON} --headless --frames 3 --profile-dir ${WORK_DIR}/shot --screenshot ${WORK_DIR}/shot.png
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR EXISTS ${WORK_DIR}/shot.png OR NOT err MATCHES "keeps no pixels")
  message(FATAL_ERROR "a screenshot on the null backend: exit ${rc}, expected a refusal\n${out}\n${err}")
endif()
