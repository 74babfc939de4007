# The real window test needs a display: run it under a virtual X server when one is available.
# -noreset: the server must not reset between the test's windows (a window opened while it
# resets finds no display).
# The X and D-Bus client libraries keep a few allocations for the process's life, so leak
# reports are off for this one test (memory errors are still caught).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME engine_window_under_xvfb
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset" env ASAN_OPTIONS=detect_leaks=0 KITE_WINDOW_TEST=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
            $<TARGET_FILE:engine_tests> --gtest_filter=AppTest.WindowRun*)
  # One X server test at a time: two servers starting together may pick the same display.
  set_tests_properties(engine_window_under_xvfb PROPERTIES TIMEOUT 120 RESOURCE_LOCK x_display LABELS window)
endif()
