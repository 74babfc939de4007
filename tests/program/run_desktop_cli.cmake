# The program on a desktop terminal: --version, the stop with no display, and a quiet terminal
# (debug lines only with --verbose) while the state dump keeps every line.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${BREVON} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^brevon [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "--version: exit ${rc}, printed \"${out}\" ${err}")
endif()

# No display at all: a clear message at once, exit code 1 (the timeout catches a window that
# would spin on unseen).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
          ${BREVON} --profile-dir ${WORK_DIR}/nodisplay
  TIMEOUT 20 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no display" OR NOT err MATCHES "--headless")
  message(FATAL_ERROR "with no display: exit \"${rc}\", said \"${err}\"")
endif()
if(EXISTS ${WORK_DIR}/nodisplay/desktop.json)
  message(FATAL_ERROR "a run that opened no window must not remember a window")
endif()

# The back key on the menu writes debug lines ("exit dialog requested").
foreach(mode quiet verbose)
  set(extra "")
  if(mode STREQUAL "verbose")
    set(extra --verbose)
  endif()
  execute_process(
    COMMAND ${BREVON} --headless --frames 20 --seed 2 --profile-dir ${WORK_DIR}/${mode} ${extra}
            --input ${SCRIPT} --state-out ${WORK_DIR}/${mode}.json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "brevon ${extra} exited with ${rc}\n${out}\n${err}")
  endif()
  file(READ ${WORK_DIR}/${mode}.json state)
  string(JSON log GET "${state}" log)
  if(NOT log MATCHES "exit dialog requested")
    message(FATAL_ERROR "the state dump's log lost a debug line: ${log}")
  endif()
  if(mode STREQUAL "quiet" AND err MATCHES "exit dialog requested")
    message(FATAL_ERROR "a debug line reached the terminal without --verbose:\n${err}")
  endif()
  if(mode STREQUAL "verbose" AND NOT err MATCHES "\\[host\\] exit dialog requested")
    message(FATAL_ERROR "--verbose should show the debug lines:\n${err}")
  endif()
endforeach()
