# The installed game: `cmake --install` into a temporary root, the installed files validated, the
# installed program run from another working folder; and the Debian package built and installed.
set(BREVON_INSTALL_TEST_DIR ${CMAKE_BINARY_DIR}/install-test)
set(BREVON_INSTALL_TEST_ARGS
  -DBUILD_DIR=${CMAKE_BINARY_DIR}
  -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DAPP_ID=${BREVON_APP_ID}
  -DDESKTOP_ID=${BREVON_DESKTOP_ID}
  -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/program/start_match.txt
  -DHELPERS=${CMAKE_CURRENT_LIST_DIR}/installed_checks.cmake)

add_test(NAME install_tree_runs_from_elsewhere
  COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${BREVON_INSTALL_TEST_DIR}/tree ${BREVON_INSTALL_TEST_ARGS}
          -P ${CMAKE_CURRENT_LIST_DIR}/install_tree.cmake)
set_tests_properties(install_tree_runs_from_elsewhere PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 180 LABELS install)

# A package is made from a release build only (a sanitizer build is not for shipping).
if(NOT BREVON_SANITIZE)
  add_test(NAME debian_package_builds_and_installs
    COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${BREVON_INSTALL_TEST_DIR}/deb ${BREVON_INSTALL_TEST_ARGS}
            -P ${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
  set_tests_properties(debian_package_builds_and_installs PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300 LABELS install)
endif()
