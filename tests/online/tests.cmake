# The desktop join runs the program itself; the client's real path goes through the net tests'
# relay.
if(TARGET online_tests AND TARGET brevon)
  add_dependencies(online_tests brevon)
endif()
if(TARGET online_tests)
  target_sources(online_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/net/TestRelay.cpp)
endif()
# The browser test's room (tests/web/online.js): a server serving the browser build, and a seat
# that watches for the page's ball.
add_executable(online_probe ${CMAKE_CURRENT_LIST_DIR}/native/OnlineProbe.cpp)
target_link_libraries(online_probe PRIVATE brevon_online brevon_server)
# The room the desktop program and the page play in together, watched from the server's side.
add_executable(online_room_watch ${CMAKE_CURRENT_LIST_DIR}/native/OnlineRoomWatch.cpp)
target_link_libraries(online_room_watch PRIVATE brevon_online brevon_server)
find_program(NODE node)
if(NODE)
  add_test(NAME browser_online
    COMMAND sh -c "test -f \"$1/brevon.js\" && test -d \"$2/node_modules\" || { echo 'skipped: no browser build or npm packages (make test-web)'; exit 77; }; exec \"$0\" \"$2/online.js\" \"$1\" \"$3\" \"$4\" \"$5\""
            ${NODE} ${CMAKE_SOURCE_DIR}/build/web ${CMAKE_SOURCE_DIR}/tests/web $<TARGET_FILE:online_probe>
            $<TARGET_FILE:online_room_watch> $<TARGET_FILE:brevon>)
  set_tests_properties(browser_online PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS browser RESOURCE_LOCK chromium)
endif()
