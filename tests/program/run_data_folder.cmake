# Without --profile-dir the program keeps its profile and its desktop settings in the data
# folder under HOME from the first moment: a damaged desktop.json there is read (and reported),
# and the store never starts without a folder.
file(REMOVE_RECURSE ${WORK_DIR})
set(data ${WORK_DIR}/home/.local/share/brevon)
file(MAKE_DIRECTORY ${data})
file(WRITE ${data}/desktop.json "{ damaged")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${WORK_DIR}/home
          ${BREVON} --headless --frames 5 --seed 1 --resources ${RESOURCES}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "brevon exited with ${rc}\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "no application name")
  message(FATAL_ERROR "the store started without the game's folder:\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "desktop.json")
  message(FATAL_ERROR "the damaged desktop.json in the data folder was not read:\n${out}\n${err}")
endif()
