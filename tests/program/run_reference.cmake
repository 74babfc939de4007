cmake_minimum_required(VERSION 3.25)
# The project's scripted matches against the recorded reference: each script is run to frames
# 600, 6000 and 36000 (seed 5) and the world's hash and the match's results in the state dump
# are compared with data/script_reference.txt. With -DRECORD=1 the record is written instead
# (a deliberate change of results, in a commit that says why).
set(record ${CMAKE_CURRENT_LIST_DIR}/data/script_reference.txt)
set(scripts "keyboard_match|scripts/keyboard_match.txt|--screen GameLayer"
            "pad_menu_match|scripts/pad_menu_match.txt"
            "pointer_match|scripts/pointer_match.txt|--screen GameLayer --follow-pointer"
            "start_match|start_match.txt")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(fresh "")
foreach(entry ${scripts})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 script)
  set(args "")
  list(LENGTH parts count)
  if(count GREATER 2)
    list(GET parts 2 args)
    separate_arguments(args UNIX_COMMAND "${args}")
  endif()
  foreach(frames 600 6000 36000)
    set(dir ${WORK_DIR}/${name}-${frames})
    execute_process(
      COMMAND ${BREVON} --headless --frames ${frames} --seed 5 --profile-dir ${dir}/profile
              --input ${CMAKE_CURRENT_LIST_DIR}/${script} --state-out ${dir}/state.json ${args}
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name} to frame ${frames}: brevon exited with ${rc}\n${err}")
    endif()
    file(READ ${dir}/state.json state)
    set(line "${name} ${frames}")
    foreach(key worldStep worldHash over score kills place endTitle)
      string(JSON value GET "${state}" match ${key})
      string(APPEND line " ${key}=${value}")
    endforeach()
    string(APPEND fresh "${line}\n")
  endforeach()
endforeach()
if(RECORD)
  file(WRITE ${record} "# script, frames, then the state dump's world step and hash and the match's results\n${fresh}")
  message(STATUS "recorded ${record}")
  return()
endif()
file(STRINGS ${record} want REGEX "^[^#]")
string(REGEX REPLACE "\n$" "" fresh "${fresh}")
string(REPLACE "\n" ";" got "${fresh}")
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the scripted matches no longer give the recorded results:\n got: ${got}\nwant: ${want}")
endif()
list(LENGTH got n)
message(STATUS "${n} scripted runs as recorded")
