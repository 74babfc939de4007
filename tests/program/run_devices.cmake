# A scripted headless run worked with the keyboard, the mouse pointer or a virtual game
# controller (through SDL's event queue), checked against its state dump. CHECKS is a list of
# "PATH=VALUE" (exact) or "PATH~REGEX" items; PATH names the dump's members with "/" between
# them, e.g. "match/snakes/0/targetHeading~^2\\.356".
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
separate_arguments(extra UNIX_COMMAND "${ARGS}")
execute_process(
  COMMAND ${BREVON} --headless --frames ${FRAMES} --seed 5 --profile-dir ${WORK_DIR}/profile
          --input ${SCRIPT} --state-out ${WORK_DIR}/state.json --screenshot ${WORK_DIR}/last.png ${extra}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "brevon exited with ${rc}\n${out}\n${err}")
endif()
file(READ ${WORK_DIR}/state.json state)
foreach(check ${CHECKS})
  if(check MATCHES "^([^=~]+)([=~])(.*)$")
    set(path ${CMAKE_MATCH_1})
    set(op ${CMAKE_MATCH_2})
    set(want ${CMAKE_MATCH_3})
  else()
    message(FATAL_ERROR "bad check \"${check}\"")
  endif()
  string(REPLACE "/" ";" keys "${path}")
  string(JSON got ERROR_VARIABLE missing GET "${state}" ${keys})
  if(missing)
    message(FATAL_ERROR "${path}: ${missing}")
  endif()
  if(op STREQUAL "=" AND NOT got STREQUAL want)
    message(FATAL_ERROR "${path} is \"${got}\", expected \"${want}\"")
  elseif(op STREQUAL "~" AND NOT got MATCHES "${want}")
    message(FATAL_ERROR "${path} is \"${got}\", expected to match \"${want}\"")
  endif()
  message(STATUS "${path}: ${got}")
endforeach()
