# End-to-end: the brevon program itself, headless, with a screenshot and a state dump.
set(BREVON_E2E_DIR ${CMAKE_BINARY_DIR}/program-test)

# One program test: a CMake -P check script run in its own work folder; extra -D arguments follow.
function(brevon_program_test name check timeout)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DBREVON=$<TARGET_FILE:brevon>
      -DWORK_DIR=${BREVON_E2E_DIR}/${name}
      ${ARGN}
      -P ${CMAKE_CURRENT_LIST_DIR}/${check})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT ${timeout})
endfunction()

brevon_program_test(program_headless_menu run_headless.cmake 120)

# A scripted run: press start on a fresh profile (the help opens first), close it, the match
# starts; the back key with an answered exit question ends the run early.
brevon_program_test(program_scripted_start run_scripted.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/start_match.txt)

# A bad input script stops the program before it runs, with the line number.
brevon_program_test(program_bad_script run_bad_script.cmake 60)

# Same script and seed, same run: two headless matches end in the same state.
brevon_program_test(program_deterministic run_twice.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/start_match.txt)

# Window events in a script go through SDL's queue: a match pauses, the menu does not change.
brevon_program_test(program_window_events run_window_events.cmake 120
  -DSCRIPT_DIR=${CMAKE_CURRENT_LIST_DIR})

# --version, no display, and what the terminal shows with and without --verbose.
brevon_program_test(program_desktop_cli run_desktop_cli.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/start_match.txt)

# The real window on a virtual X display, without and with a window manager (skipped when
# Xvfb, xdotool or openbox is missing).
# NOTE: the display's own libraries (D-Bus, the GL driver SDL loads and unloads) keep a few
# allocations to the end of the process, out of reach of leak suppressions; the leak check of
# our code is the headless tests'. Address and undefined-behaviour checks stay on.
add_test(NAME program_window_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_xvfb.sh $<TARGET_FILE:brevon> ${BREVON_E2E_DIR}/program_window_xvfb)
set_tests_properties(program_window_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
