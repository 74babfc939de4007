# End-to-end: the brevon program itself, headless, with a screenshot and a state dump.
set(BREVON_E2E_DIR ${CMAKE_BINARY_DIR}/program-test)
add_test(NAME program_headless_menu
  COMMAND ${CMAKE_COMMAND}
    -DBREVON=$<TARGET_FILE:brevon>
    -DWORK_DIR=${BREVON_E2E_DIR}/menu
    -P ${CMAKE_CURRENT_LIST_DIR}/run_headless.cmake)
set_tests_properties(program_headless_menu PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)

# A scripted run: press start on a fresh profile (the help opens first), close it, the match
# starts; the back key with an answered exit question ends the run early.
add_test(NAME program_scripted_start
  COMMAND ${CMAKE_COMMAND}
    -DBREVON=$<TARGET_FILE:brevon>
    -DWORK_DIR=${BREVON_E2E_DIR}/start
    -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/start_match.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/run_scripted.cmake)
set_tests_properties(program_scripted_start PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)

# A bad input script stops the program before it runs, with the line number.
add_test(NAME program_bad_script
  COMMAND ${CMAKE_COMMAND}
    -DBREVON=$<TARGET_FILE:brevon>
    -DWORK_DIR=${BREVON_E2E_DIR}/bad
    -P ${CMAKE_CURRENT_LIST_DIR}/run_bad_script.cmake)
set_tests_properties(program_bad_script PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 60)

# Same script and seed, same run: two headless matches end in the same state.
add_test(NAME program_deterministic
  COMMAND ${CMAKE_COMMAND}
    -DBREVON=$<TARGET_FILE:brevon>
    -DWORK_DIR=${BREVON_E2E_DIR}/determinism
    -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/start_match.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/run_twice.cmake)
set_tests_properties(program_deterministic PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
