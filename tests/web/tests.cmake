# The browser build in headless Chromium, Firefox ESR and WebKitGTK (label browser). The build and the npm packages come
# from `make web` and `make test-web`; without them the test is skipped (77).
find_program(NODE node)
if(NODE)
  set(BREVON_WEB_BUILD ${CMAKE_SOURCE_DIR}/build/web)
  add_test(NAME browser_page
    COMMAND sh -c "test -f \"$1/brevon.js\" && test -d \"$2/node_modules\" || { echo 'skipped: no browser build or npm packages (make test-web)'; exit 77; }; exec \"$0\" \"$2/run.js\" \"$1\""
            ${NODE} ${BREVON_WEB_BUILD} ${CMAKE_CURRENT_LIST_DIR})
  # One Chromium at a time: the page's timings are checked. The three engines take minutes.
  set_tests_properties(browser_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS browser RESOURCE_LOCK chromium)
endif()
