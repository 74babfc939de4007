# The browser build (emscripten, web preset): one static folder, build/web/, with index.html,
# brevon.js, brevon.wasm and brevon.data (the packed resources). The resources come from the
# native build (`make web` makes them first): the same files, less the desktop's icons.
#
# Nothing is downloaded: none of emscripten's ports are used. Header-only libraries come from
# the Debian packages through a folder of their own, so that the host's /usr/include (glibc)
# stays out of the build.
set(BREVON_WEB_RESOURCES "${CMAKE_SOURCE_DIR}/build/play/res-web" CACHE PATH
    "Resource folder of the browser build (made by the native build's web_resources target)")
set(BREVON_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "The folder to host")

set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(COPY /usr/include/nlohmann DESTINATION ${WEB_INCLUDE})
file(COPY /usr/include/stb/stb_image.h DESTINATION ${WEB_INCLUDE}/stb)

# C++ exceptions are caught where layouts are parsed (nlohmann-json's errors).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The browser backend comes in; the libraries are defined as for every build.
brevon_engine_library(web INCLUDES ${WEB_INCLUDE})
brevon_game_libraries()

# The browser backend implements the whole platform interface: checked as this build compiles.
add_library(web_backend_check OBJECT ${CMAKE_SOURCE_DIR}/tests/web/backend_check.cpp)
target_include_directories(web_backend_check PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(web_backend_check PRIVATE brevon_engine)

add_executable(brevon src/program/WebMain.cpp src/program/StateDump.cpp)
add_dependencies(brevon web_backend_check)
target_link_libraries(brevon PRIVATE brevon_game)
# The program's own layer: only its state dump is part of the browser build.
target_include_directories(brevon PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(brevon PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${BREVON_WEB_OUTPUT})
# The packs. The first ones hold what the first menu frame draws (web/menu-files.txt, and every
# layout): brevon.data, preloaded with the program, and menu-<set>.data, the picture set's share.
# The rest is loaded behind the menu: pictures-<set>.data (the set's other pictures, the ball's
# frames among them), skins.data (the ball's sprite sheets) and sounds.data. A page fetches only
# its own set's packs.
file(STRINGS ${CMAKE_SOURCE_DIR}/web/menu-files.txt MENU_FILES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/menu-files.txt)
find_program(FILE_PACKAGER file_packager PATHS /usr/share/emscripten/tools REQUIRED)

# Sorts the files of one folder of the resources (common, 1x, 2x) into the first pack and the
# late ones: <prefix>_FIRST / <prefix>_LATE_<pack> lists of "source@mount" and the late packs'
# folders under the resource root in <prefix>_FOLDERS_<pack>.
function(sort_web_files folder mount prefix)
  file(GLOB_RECURSE files RELATIVE ${BREVON_WEB_RESOURCES}/${folder} CONFIGURE_DEPENDS ${BREVON_WEB_RESOURCES}/${folder}/*)
  list(SORT files)
  set(first "")
  set(packs "")
  foreach(rel IN LISTS files)
    if(rel MATCHES "\\.stamp$")
      continue()
    endif()
    get_filename_component(name ${rel} NAME)
    get_filename_component(dir ${rel} DIRECTORY)
    set(entry "${BREVON_WEB_RESOURCES}/${folder}/${rel}@${mount}/${rel}")
    if(dir STREQUAL "ui" OR name IN_LIST MENU_FILES)
      list(APPEND first "${entry}")
      continue()
    endif()
    if(NOT folder STREQUAL "common")
      set(pack pictures-${folder})
    elseif(dir STREQUAL "audio")
      set(pack sounds)
    else()
      set(pack skins)
    endif()
    list(APPEND ${prefix}_LATE_${pack} "${entry}")
    if(mount STREQUAL "/res")
      set(root_dir ${dir})
    else()
      set(root_dir ${folder}/${dir})
    endif()
    list(APPEND ${prefix}_FOLDERS_${pack} ${root_dir})
    list(REMOVE_DUPLICATES ${prefix}_FOLDERS_${pack})
    list(APPEND packs ${pack})
    list(REMOVE_DUPLICATES packs)
  endforeach()
  set(${prefix}_FIRST "${first}" PARENT_SCOPE)
  set(${prefix}_PACKS "${packs}" PARENT_SCOPE)
  foreach(pack IN LISTS packs)
    set(${prefix}_LATE_${pack} "${${prefix}_LATE_${pack}}" PARENT_SCOPE)
    set(${prefix}_FOLDERS_${pack} "${${prefix}_FOLDERS_${pack}}" PARENT_SCOPE)
  endforeach()
endfunction()

# One pack made by emscripten's packager: <name>.data and its loader <name>.js.
set(WEB_PACKS "")
function(add_web_pack name entries)
  set(args "")
  set(sources "")
  foreach(entry IN LISTS entries)
    list(APPEND args --preload "${entry}")
    string(REGEX REPLACE "@.*$" "" source "${entry}")
    list(APPEND sources "${source}")
  endforeach()
  add_custom_command(OUTPUT ${BREVON_WEB_OUTPUT}/${name}.data ${BREVON_WEB_OUTPUT}/${name}.js
    COMMAND ${FILE_PACKAGER} ${BREVON_WEB_OUTPUT}/${name}.data ${args} --js-output=${BREVON_WEB_OUTPUT}/${name}.js
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/web/menu-files.txt
    COMMENT "Packing ${name}")
  set(WEB_PACKS ${WEB_PACKS} ${BREVON_WEB_OUTPUT}/${name}.data PARENT_SCOPE)
endfunction()

sort_web_files(common /res COMMON)
set(FIRST_OPTIONS "")
set(FIRST_SOURCES "")
foreach(entry IN LISTS COMMON_FIRST)
  list(APPEND FIRST_OPTIONS "--preload-file=${entry}")
  string(REGEX REPLACE "@.*$" "" source "${entry}")
  list(APPEND FIRST_SOURCES "${source}")
endforeach()
# The late packs in the order the page loads them, each "name:set:folder,folder": what a match
# draws first, the sounds last.
set(LATE_PACKS "")
foreach(set 1x 2x)
  if(set STREQUAL "1x")
    set(mount /res)
  else()
    set(mount /res/${set})
  endif()
  sort_web_files(${set} ${mount} SET_${set})
  add_web_pack(menu-${set} "${SET_${set}_FIRST}")
  add_web_pack(pictures-${set} "${SET_${set}_LATE_pictures-${set}}")
  string(REPLACE ";" "," folders "${SET_${set}_FOLDERS_pictures-${set}}")
  list(APPEND LATE_PACKS "pictures-${set}:${set}:${folders}")
endforeach()
foreach(pack skins sounds)
  add_web_pack(${pack} "${COMMON_LATE_${pack}}")
  string(REPLACE ";" "," folders "${COMMON_FOLDERS_${pack}}")
  list(APPEND LATE_PACKS "${pack}:all:${folders}")
endforeach()
string(REPLACE ";" "+" LATE_PACKS "${LATE_PACKS}")
add_custom_target(web_packs DEPENDS ${WEB_PACKS})

target_link_options(brevon PRIVATE
  -lGL -lwebsocket.js -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_brevon_state_json,_brevon_open_replay,_kite_frame_stats_json,_kite_canvas_resized,_kite_pack_expected,_kite_pack_progress,_kite_pack_arrived,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,HEAPU8,ccall
  ${FIRST_OPTIONS})
set_property(TARGET brevon APPEND PROPERTY LINK_DEPENDS ${FIRST_SOURCES})
add_dependencies(brevon web_packs)

# The page around the canvas, its manifest (a phone's "add to home screen" opens it sideways and
# full screen), its icons, taken from the native build's, and the service worker that keeps it
# all for offline play; the page and the worker are stamped with the build's version last.
set(WEB_ICONS ${BREVON_WEB_RESOURCES}/../res/icons)
add_custom_command(TARGET brevon POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${BREVON_WEB_OUTPUT}/
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICONS}/32x32/brevon.png ${BREVON_WEB_OUTPUT}/icon-32.png
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICONS}/192x192/brevon.png ${BREVON_WEB_OUTPUT}/icon-192.png
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICONS}/512x512/brevon.png ${BREVON_WEB_OUTPUT}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICONS}/512x512/brevon-maskable.png ${BREVON_WEB_OUTPUT}/icon-maskable-512.png
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BREVON_WEB_OUTPUT}/icon-256.png
  COMMAND ${CMAKE_COMMAND} -DWEB_SOURCE=${CMAKE_SOURCE_DIR}/web -DWEB_OUTPUT=${BREVON_WEB_OUTPUT}
          "-DLATE_PACKS=${LATE_PACKS}" -P ${CMAKE_SOURCE_DIR}/cmake/WebStamp.cmake)
set_property(TARGET brevon APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
