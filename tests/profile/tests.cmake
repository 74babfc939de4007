# The game killed at each step of the save at the end of a match: counted whole or not at all.
# A short sweep here; make kill-test sweeps seven matches with a wide margin (over 200 kills).
add_test(NAME profile_match_save_kill
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/match_save_kill.sh $<TARGET_FILE:brevon>
    ${CMAKE_SOURCE_DIR}/tests/match/scripts/edge_failure.txt ${CMAKE_BINARY_DIR}/program-test/match_save_kill
    "1" 1 8)
# LeakSanitizer cannot run under ptrace; the leak check of the same runs is the other tests'.
set_tests_properties(profile_match_save_kill PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 300
  SKIP_RETURN_CODE 77)
