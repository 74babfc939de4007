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

# The engine's tests that need no pixels, run again on the null backend (no window, no picture
# decoded, no sound): what they check must not hang on the desktop backend.
set(NULL_BACKEND_SUITES ActionFactories ActionsTest DefaultStoreTest DirectorTest Easing EventsTest FixedStepClockTest
    Displays/FixedStepRateTest InputTest Engine/LayerTest Log LogLevels MultiStepFrameTest NodeTest Random SchedulerTest StoreTest
    StoreSafetyTest View NullBackendTest PixelRectTest TouchTrackerTest)
list(TRANSFORM NULL_BACKEND_SUITES APPEND ".*")
list(JOIN NULL_BACKEND_SUITES ":" NULL_BACKEND_FILTER)
add_test(NAME engine_tests_on_the_null_backend
  COMMAND $<TARGET_FILE:engine_tests> --gtest_filter=${NULL_BACKEND_FILTER})
set_tests_properties(engine_tests_on_the_null_backend PROPERTIES
  ENVIRONMENT "KITE_PLATFORM=null;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS unit)
