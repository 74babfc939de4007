# cmake --install into a temporary root (DESTDIR), then the installed files and program.
include(${HELPERS})
file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})\n${out}\n${err}")
endif()

expected_installed_files(expected)
foreach(f ${expected})
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed: /${f}")
  endif()
endforeach()
file(GLOB_RECURSE stray RELATIVE ${root} ${root}/usr/share/brevon/.*)
if(stray)
  message(FATAL_ERROR "build leftovers installed: ${stray}")
endif()

check_desktop_files(${root})
check_copyright(${root})
check_installed_program(${root} ${WORK_DIR})
