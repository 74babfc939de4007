# Replays end to end: a scripted match is kept as a replay when it ends; --replay plays that
# file (and the committed one) headless to the state it was recorded to end in; damaged,
# cut-short and foreign files are refused with one line naming the fault.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(watch file out expect_rc)
  execute_process(
    COMMAND ${BREVON} --headless --replay ${file} --profile-dir ${WORK_DIR}/viewer --state-out ${WORK_DIR}/${out}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "--replay ${file}: exit ${rc}, expected ${expect_rc}\n${stdout}\n${stderr}")
  endif()
  set(replay_stderr "${stderr}" PARENT_SCOPE)
endfunction()

function(expect_end_as_recorded out)
  file(READ ${WORK_DIR}/${out} state)
  string(JSON at_end GET "${state}" replay atEnd)
  string(JSON hash GET "${state}" replay hash)
  string(JSON final GET "${state}" replay finalHash)
  if(NOT at_end OR NOT hash STREQUAL final)
    message(FATAL_ERROR "${out}: the replay did not end as recorded (end ${at_end}, ${hash} vs ${final})")
  endif()
  set(replay_hash ${hash} PARENT_SCOPE)
endfunction()

# A live match, recorded.
execute_process(
  COMMAND ${BREVON} --headless --screen GameLayer --seed 7 --frames 5000 --input ${SCRIPT}
          --profile-dir ${WORK_DIR}/profile --state-out ${WORK_DIR}/live.json
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recorded match exited with ${rc}\n${out}\n${err}")
endif()
file(READ ${WORK_DIR}/live.json live)
string(JSON kept GET "${live}" match keptReplay)
string(JSON over GET "${live}" match over)
if(NOT over OR kept STREQUAL "" OR NOT EXISTS ${WORK_DIR}/profile/replays/${kept})
  message(FATAL_ERROR "the ended match was not kept as a replay (over ${over}, kept \"${kept}\")")
endif()
watch(${WORK_DIR}/profile/replays/${kept} recorded.json 0)
expect_end_as_recorded(recorded.json)
set(recorded_hash ${replay_hash})

# The committed file, recorded from the same script and seed: the same match, the same end.
watch(${FIXTURE} fixture.json 0)
expect_end_as_recorded(fixture.json)
if(NOT recorded_hash STREQUAL replay_hash)
  message(FATAL_ERROR "the same script and seed ended in ${recorded_hash}, the kept file in ${replay_hash}")
endif()

# Refusals: one line naming what is wrong, exit code 2, nothing opened.
file(SIZE ${FIXTURE} size)
math(EXPR half "${size} / 2")
execute_process(COMMAND head -c ${half} ${FIXTURE} OUTPUT_FILE ${WORK_DIR}/cut.brvr RESULT_VARIABLE hrc)
file(COPY_FILE ${FIXTURE} ${WORK_DIR}/damaged.brvr)
execute_process(COMMAND dd of=${WORK_DIR}/damaged.brvr bs=1 seek=${half} count=1 conv=notrunc
                INPUT_FILE ${WORK_DIR}/cut.brvr RESULT_VARIABLE drc ERROR_QUIET)
if(NOT hrc EQUAL 0 OR NOT drc EQUAL 0)
  message(FATAL_ERROR "could not make the cut and damaged copies")
endif()
file(WRITE ${WORK_DIR}/profile.brvr "{\"isMusic\": true}\n")
foreach(case "cut|cut short" "damaged|checksum does not match" "profile|not a replay file"
             "missing|does not exist")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 says)
  watch(${WORK_DIR}/${name}.brvr refused.json 2)
  string(REGEX MATCHALL "\n" lines "${replay_stderr}")
  list(LENGTH lines line_count)
  if(NOT line_count EQUAL 1 OR NOT replay_stderr MATCHES "${name}.brvr: .*${says}")
    message(FATAL_ERROR "${name}: expected one line saying \"${says}\", got:\n${replay_stderr}")
  endif()
endforeach()
message(STATUS "replays end as recorded: ${replay_hash}")
