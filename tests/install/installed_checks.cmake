# Checks shared by the install and package tests, on a root that holds an installed usr/ tree.
if(NOT APP_ID OR NOT DESKTOP_ID)
  message(FATAL_ERROR "the test needs -DAPP_ID and -DDESKTOP_ID (the metainfo and desktop entry names)")
endif()

# A tool the checks need; make test installs it (scripts/install-deps.sh test).
function(require_program var name)
  find_program(${var} ${name})
  if(NOT ${var})
    message(FATAL_ERROR "${name} is missing: run scripts/install-deps.sh play package test")
  endif()
endfunction()

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})\n${out}\n${err}")
  endif()
endfunction()

# The paths (relative to the root, no leading "./") that an installed game must have.
function(expected_installed_files out_var)
  set(files
    usr/bin/brevon
    usr/share/applications/${DESKTOP_ID}.desktop
    usr/share/metainfo/${APP_ID}.metainfo.xml
    usr/share/man/man6/brevon.6.gz
    usr/share/doc/brevon/copyright
    usr/share/brevon/ui/MainLayer.csb
    usr/share/brevon/ui/GameLayer.csb
    usr/share/brevon/image/run_bg.png
    usr/share/brevon/skin/skin.json
    usr/share/brevon/audio/bg_cover.mp3)
  # Every icon the generator draws, in the resources and in the icon theme.
  file(GLOB icon_dirs RELATIVE ${BUILD_DIR}/res/icons ${BUILD_DIR}/res/icons/*)
  if(NOT icon_dirs)
    message(FATAL_ERROR "the build has no icons under ${BUILD_DIR}/res/icons")
  endif()
  foreach(size ${icon_dirs})
    list(APPEND files usr/share/brevon/icons/${size}/brevon.png usr/share/icons/hicolor/${size}/apps/brevon.png)
  endforeach()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# The desktop entry and the metainfo pass their validators and name each other, the program
# and the icon as installed.
function(check_desktop_files root)
  require_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  require_program(APPSTREAMCLI appstreamcli)
  set(desktop ${root}/usr/share/applications/${DESKTOP_ID}.desktop)
  set(metainfo ${root}/usr/share/metainfo/${APP_ID}.metainfo.xml)
  run_or_fail("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${desktop})
  # --no-net: the screenshot's address is not fetched.
  run_or_fail("appstreamcli validate" ${APPSTREAMCLI} validate --no-net ${metainfo})

  file(STRINGS ${desktop} exec_line REGEX "^Exec=")
  file(STRINGS ${desktop} icon_line REGEX "^Icon=")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec_line}")
  string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
  if(NOT EXISTS ${root}/usr/bin/${exec})
    message(FATAL_ERROR "the desktop entry starts \"${exec}\", not an installed program")
  endif()
  if(NOT EXISTS ${root}/usr/share/icons/hicolor/64x64/apps/${icon}.png)
    message(FATAL_ERROR "the desktop entry's icon \"${icon}\" is not in the icon theme")
  endif()
  # The window's class (X11) and app id (Wayland) are the program's name: the entry must match.
  file(STRINGS ${desktop} wm_class_line REGEX "^StartupWMClass=")
  if(NOT DESKTOP_ID STREQUAL exec OR NOT wm_class_line STREQUAL "StartupWMClass=${exec}")
    message(FATAL_ERROR "the desktop entry ${DESKTOP_ID}.desktop (${wm_class_line}) does not match the window of ${exec}")
  endif()
  file(READ ${metainfo} meta)
  if(NOT meta MATCHES "<launchable type=\"desktop-id\">${DESKTOP_ID}.desktop</launchable>")
    message(FATAL_ERROR "the metainfo does not launch ${DESKTOP_ID}.desktop")
  endif()
  if(NOT meta MATCHES "<screenshot type=\"default\">")
    message(FATAL_ERROR "the metainfo has no default screenshot")
  endif()
  if(NOT meta MATCHES "<project_license>MIT</project_license>")
    message(FATAL_ERROR "the metainfo does not name the game's licence (MIT)")
  endif()
endfunction()

# The package's copyright file names the licence and holder, with LICENSE's text in full.
function(check_copyright root)
  set(copyright ${root}/usr/share/doc/brevon/copyright)
  file(READ ${copyright} text)
  foreach(needed "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
                 "Files: \\*\nCopyright: 2026 The Brevon developers\nLicense: MIT\n" "\nLicense: MIT\n Permission is hereby granted")
    if(NOT text MATCHES "${needed}")
      message(FATAL_ERROR "${copyright} lacks \"${needed}\":\n${text}")
    endif()
  endforeach()
  # Unfolded, the licence paragraph is the permission notice of LICENSE word for word.
  string(REGEX REPLACE ".*\nLicense: MIT\n" "" body "${text}")
  string(REPLACE "\n .\n" "\n\n" body "${body}")
  string(REPLACE "\n " "\n" body "${body}")
  string(STRIP "${body}" body)
  file(READ ${SOURCE_DIR}/LICENSE license)
  string(FIND "${license}" "Permission is hereby granted" at)
  string(SUBSTRING "${license}" ${at} -1 license)
  string(STRIP "${license}" license)
  if(NOT body STREQUAL license)
    message(FATAL_ERROR "the licence text of ${copyright} is not LICENSE's:\n${body}")
  endif()
endfunction()

# Runs `program` headless in `dir` with the arguments that follow; the state dump lands in `out_var`.
function(run_headless_in dir out_var program)
  file(REMOVE ${dir}/state.json)
  execute_process(COMMAND ${program} --headless ${ARGN} --state-out ${dir}/state.json
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed program exited with ${rc} (${ARGN})\n${out}\n${err}")
  endif()
  file(READ ${dir}/state.json state)
  set(${out_var} "${state}" PARENT_SCOPE)
endfunction()

# Runs the installed program headless from a working folder outside the root, twice: the menu,
# then the scripted start (help, then a match). The working folder holds a decoy "res" that
# would break the menu if it were used.
function(check_installed_program root work)
  set(elsewhere ${work}/elsewhere)
  file(MAKE_DIRECTORY ${elsewhere}/res/ui ${elsewhere}/res/image)
  set(program ${root}/usr/bin/brevon)

  run_headless_in(${elsewhere} state ${program} --frames 30 --seed 1 --profile-dir ${work}/profile)
  string(JSON log GET "${state}" log)
  # The program names the folder as it sees itself: through /proc/self/exe, links resolved.
  file(REAL_PATH ${root}/usr/share/brevon data_dir)
  string(FIND "${log}" "resources from ${data_dir}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the resources did not come from ${data_dir}: ${log}")
  endif()
  string(JSON first_layer GET "${state}" layers 0)
  set(found_start FALSE)
  string(JSON node_count LENGTH "${state}" nodes)
  math(EXPR last "${node_count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${state}" nodes ${i} name)
    if(name STREQUAL "btn_start")
      set(found_start TRUE)
    endif()
  endforeach()
  if(NOT first_layer STREQUAL "MainLayer" OR NOT found_start)
    message(FATAL_ERROR "the installed program did not show the menu with its start button:\n${state}")
  endif()

  run_headless_in(${elsewhere} state ${program} --frames 120 --seed 5 --profile-dir ${work}/profile-match
                  --input ${SCRIPT})
  string(JSON children GET "${state}" sceneChildren)
  string(JSON over GET "${state}" match over)
  string(JSON snakes LENGTH "${state}" match snakes)
  if(NOT children MATCHES "GameLayer" OR over OR snakes LESS 10)
    message(FATAL_ERROR "expected a running match with 10 snakes: ${children}, over=${over}, snakes=${snakes}")
  endif()
endfunction()
