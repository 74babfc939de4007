# Output files on a full disk (a file size limit stands in for it): the run says which file could
# not be written and exits 1, and the file under its name is the earlier one, never a torn one.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# Each output and a limit (in KB) below its size but above the profile's.
foreach(case "screenshot;4;screenshot .*screenshot.out cannot be written: File too large"
              "state-out;2;state dump: cannot write .*state-out.out \\(File too large\\)")
  list(GET case 0 kind)
  list(GET case 1 limit)
  list(GET case 2 said)
  file(WRITE ${WORK_DIR}/${kind}.out "earlier")
  execute_process(
    COMMAND bash -c "trap '' XFSZ; ulimit -f ${limit}; exec \"$0\" \"$@\"" ${BREVON}
            --headless --seed 1 --frames 20 --profile-dir ${WORK_DIR}/profile --${kind} ${WORK_DIR}/${kind}.out
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "--${kind} that cannot be written should exit with 1, got ${rc}\n${err}")
  endif()
  if(NOT err MATCHES "${said}")
    message(FATAL_ERROR "--${kind}: the failure is not reported: ${err}")
  endif()
  file(READ ${WORK_DIR}/${kind}.out kept)
  if(NOT kept STREQUAL "earlier")
    message(FATAL_ERROR "--${kind}: the earlier file was replaced by a torn one")
  endif()
endforeach()
file(GLOB left ${WORK_DIR}/*.part-*)
if(left)
  message(FATAL_ERROR "temporary files left: ${left}")
endif()
