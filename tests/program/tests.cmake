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
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT ${timeout} LABELS scripted)
endfunction()

brevon_program_test(program_headless_menu run_headless.cmake 120)

# A scripted run: press start on a fresh profile (the help opens first), close it, the match
# starts; the back key with an answered exit question ends the run early.
brevon_program_test(program_scripted_start run_scripted.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/start_match.txt)

# A match is kept as a replay; --replay plays it (and the committed one) to the recorded end;
# bad files are refused naming the fault.
brevon_program_test(program_replay run_replay.cmake 120
  -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/replay/data/busy_match.txt
  -DFIXTURE=${CMAKE_SOURCE_DIR}/tests/replay/data/busy_seed7.brvr)

# The same recorded match on the null backend: no window, no pixel, the same end.
brevon_program_test(program_null_backend run_null_backend.cmake 120
  -DFIXTURE=${CMAKE_SOURCE_DIR}/tests/replay/data/busy_seed7.brvr)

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
set_tests_properties(program_window_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK x_display LABELS window
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

# A bad command line, a bad script file or a first screen that cannot be built stops the program
# before it runs, with a message naming the culprit.
brevon_program_test(program_refuses_bad_start run_bad_start.cmake 120
  -DRESOURCES=${CMAKE_BINARY_DIR}/res)

# Whole matches with the keyboard alone, the game controller alone (from the main menu on) and
# the mouse pointer: the state dump shows where the ball heads and what the buttons did.
brevon_program_test(program_keyboard_match run_devices.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/keyboard_match.txt -DFRAMES=260 "-DARGS=--screen GameLayer"
  "-DCHECKS=match/paused=ON;match/splits=1;match/speedUpLeft~^[1-9];match/snakes/0/targetHeading~^4\\.712")
brevon_program_test(program_pad_match run_devices.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/pad_menu_match.txt -DFRAMES=170
  "-DCHECKS=sceneChildren/0=GameLayer;match/paused=ON;match/splits=1;match/snakes/0/targetHeading~^2\\.356;log~game controller plugged in")
brevon_program_test(program_pointer_match run_devices.cmake 120
  -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/pointer_match.txt -DFRAMES=100 "-DARGS=--screen GameLayer --follow-pointer"
  "-DCHECKS=match/splits=1;match/paused=OFF;match/snakes/0/targetHeading~^3\\.14159")

# The data folder is named before the profile or the desktop settings are first looked for.
brevon_program_test(program_data_folder run_data_folder.cmake 60 -DRESOURCES=${CMAKE_BINARY_DIR}/res)

# A screenshot or state dump that cannot be written whole: reported, exit 1, nothing torn.
brevon_program_test(program_full_disk run_full_disk.cmake 60)

# The project's scripted matches give the recorded world hashes and results.
brevon_program_test(program_scripted_reference run_reference.cmake 900)
