# A scripted headless run: the start button on a fresh profile opens the help, closing it starts
# the match; then the back key with "answer exit yes" is asked only on the menu, so the run goes
# to its last frame with the match running.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${BREVON} --headless --frames 120 --seed 5 --profile-dir ${WORK_DIR}/profile
          --input ${SCRIPT} --screenshot-at 20:${WORK_DIR}/help.png --state-out ${WORK_DIR}/state.json
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "brevon exited with ${rc}\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK_DIR}/help.png)
  message(FATAL_ERROR "no screenshot of frame 20")
endif()
file(READ ${WORK_DIR}/state.json state)
string(JSON children GET "${state}" sceneChildren)
if(NOT children MATCHES "GameLayer" OR children MATCHES "MainLayer")
  message(FATAL_ERROR "the match should have replaced the menu: ${children}")
endif()
string(JSON over GET "${state}" match over)
string(JSON clock GET "${state}" match clock)
string(JSON snakes LENGTH "${state}" match snakes)
if(over OR snakes LESS 10)
  message(FATAL_ERROR "expected a running match with 10 snakes: over=${over} snakes=${snakes}")
endif()
message(STATUS "match clock ${clock}, ${snakes} snakes")
string(JSON log GET "${state}" log)
if(NOT log MATCHES "exit dialog answered: stay")
  message(FATAL_ERROR "the unanswered exit question should have been answered \"stay\"")
endif()
