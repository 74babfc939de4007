# Fails unless the library given as -DLIBRARY=... exports exactly the host bridge: the load
# hook, the native initialisation entry and the two natives of the host's TestJni class.
set(expected
  JNI_OnLoad
  Java_com_vlek_tarpo_TestJni_pause
  Java_com_vlek_tarpo_TestJni_popScene
  brevon_native_init)
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()
# One "address type name" line per symbol; only the names count.
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND exported ${name})
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  string(REPLACE ";" "\n  " got "${exported}")
  string(REPLACE ";" "\n  " want "${expected}")
  message(FATAL_ERROR "${LIBRARY} exports\n  ${got}\nbut should export exactly\n  ${want}")
endif()
message(STATUS "exports: ${exported}")
