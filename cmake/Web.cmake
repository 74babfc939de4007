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
file(GLOB_RECURSE WEB_RESOURCE_FILES CONFIGURE_DEPENDS ${BREVON_WEB_RESOURCES}/common/*)
target_link_options(brevon PRIVATE
  -lGL -lwebsocket.js -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_brevon_state_json,_brevon_open_replay,_kite_frame_stats_json,_kite_canvas_resized,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,HEAPU8
  "--preload-file=${BREVON_WEB_RESOURCES}/common@/res"
  "--exclude-file=*.stamp")
set_property(TARGET brevon APPEND PROPERTY LINK_DEPENDS ${WEB_RESOURCE_FILES})

# A pack per picture set, fetched by the page only for the set its screen uses:
# pictures-1x.data / .js (the design size, at /res) and pictures-2x (at /res/2x).
find_program(FILE_PACKAGER file_packager PATHS /usr/share/emscripten/tools REQUIRED)
set(PICTURE_PACKS "")
foreach(set 1x 2x)
  if(set STREQUAL "1x")
    set(mount /res)
  else()
    set(mount /res/${set})
  endif()
  file(GLOB_RECURSE set_files CONFIGURE_DEPENDS ${BREVON_WEB_RESOURCES}/${set}/*)
  add_custom_command(OUTPUT ${BREVON_WEB_OUTPUT}/pictures-${set}.data ${BREVON_WEB_OUTPUT}/pictures-${set}.js
    COMMAND ${FILE_PACKAGER} ${BREVON_WEB_OUTPUT}/pictures-${set}.data
            --preload ${BREVON_WEB_RESOURCES}/${set}@${mount} --js-output=${BREVON_WEB_OUTPUT}/pictures-${set}.js
    DEPENDS ${set_files}
    COMMENT "Packing the ${set} pictures")
  list(APPEND PICTURE_PACKS ${BREVON_WEB_OUTPUT}/pictures-${set}.data)
endforeach()
add_custom_target(picture_packs DEPENDS ${PICTURE_PACKS})
add_dependencies(brevon picture_packs)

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
          -P ${CMAKE_SOURCE_DIR}/cmake/WebStamp.cmake)
set_property(TARGET brevon APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
