# The libraries at the bottom, shared by the desktop and the browser builds. Who may include
# whom: docs/layers.md.

# A library's headers are seen through an include root that holds its own folder alone, so
# that a lower library cannot reach a higher one's headers (the build fails if it tries).
# The folder is included as `as` ("sim/World.h" for src/sim as sim).
function(brevon_header_root target folder as)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${as} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${as} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The engine's base: maths, reference counting, the log, random numbers. No platform.
file(GLOB KITE_BASE_SOURCES CONFIGURE_DEPENDS engine/base/*.cpp)
add_library(kite_base STATIC ${KITE_BASE_SOURCES})
brevon_header_root(kite_base engine/base engine/base)

# The match world: plain data on the engine's base alone.
file(GLOB SIM_SOURCES CONFIGURE_DEPENDS src/sim/*.cpp)
add_library(brevon_sim STATIC ${SIM_SOURCES})
brevon_header_root(brevon_sim src/sim sim)
target_link_libraries(brevon_sim PUBLIC kite_base)

# Recorded matches: the file, the recorder and the player, on the world alone.
file(GLOB REPLAY_SOURCES CONFIGURE_DEPENDS src/replay/*.cpp)
add_library(brevon_replay STATIC ${REPLAY_SOURCES})
brevon_header_root(brevon_replay src/replay replay)
target_link_libraries(brevon_replay PUBLIC brevon_sim)

# Online rooms: the protocol and the rooms on the simulation, no media, no sockets.
file(GLOB NET_SOURCES CONFIGURE_DEPENDS src/net/*.cpp)
add_library(brevon_net STATIC ${NET_SOURCES})
brevon_header_root(brevon_net src/net net)
target_link_libraries(brevon_net PUBLIC brevon_sim)

# The game's layers above the engine, from the bottom up: each library is one folder of src/
# and links only the layers below it (docs/layers.md gives the map and the reasons).
# brevon_game is the whole game without the program's own layer; brevon_program is on top.
function(brevon_game_libraries)
  set(below brevon_replay brevon_sim brevon_engine)
  foreach(layer util profile screen host world online match menus app)
    set(target brevon_${layer})
    if(layer STREQUAL "world")
      set(target brevon_views)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
    add_library(${target} STATIC ${sources})
    brevon_header_root(${target} src/${layer} ${layer})
    if(layer STREQUAL "online")
      # The online client stands on the protocol, the world and the engine's sockets alone:
      # no screen, view or profile.
      target_link_libraries(${target} PUBLIC brevon_net brevon_util brevon_sim brevon_engine)
    else()
      target_link_libraries(${target} PUBLIC ${below})
    endif()
    list(PREPEND below ${target})
  endforeach()
  # Kept in every replay the match records.
  target_compile_definitions(brevon_match PRIVATE BREVON_VERSION="${PROJECT_VERSION}")
  add_library(brevon_game INTERFACE)
  target_link_libraries(brevon_game INTERFACE brevon_app)

endfunction()

# The platform backends, one folder each under engine/platform/ (engine/platform/Platform.h is
# what each implements). The engine above its base is built with the one backend the build runs
# on (the other backends' folders stay out), linking that backend's LIBRARIES and seeing its
# system INCLUDES; its factory, make<Backend>Platform() in <backend>/<Backend>Platform.h, is what
# makePlatform() gives. The null backend needs no library and is built into every engine, so
# that tests can run on it (KITE_PLATFORM=null).
set(BREVON_BACKENDS sdl web null)
function(brevon_engine_library backend)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;INCLUDES")
  if(NOT backend IN_LIST BREVON_BACKENDS)
    message(FATAL_ERROR "no platform backend '${backend}' (there are: ${BREVON_BACKENDS})")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/engine/base/.*")
  # Boost's compiled code is a library of its own (kite_boost), for the server too.
  list(FILTER sources EXCLUDE REGEX ".*/engine/boost/.*")
  foreach(other IN LISTS BREVON_BACKENDS)
    if(NOT other STREQUAL backend AND NOT other STREQUAL "null")
      list(FILTER sources EXCLUDE REGEX ".*/engine/platform/${other}/.*")
    endif()
  endforeach()
  string(SUBSTRING ${backend} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${backend} 1 -1 rest)
  set(Backend ${first}${rest})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/BuiltPlatform.cpp.in ${CMAKE_BINARY_DIR}/generated/BuiltPlatform.cpp @ONLY)
  add_library(brevon_engine STATIC ${sources} ${CMAKE_BINARY_DIR}/generated/BuiltPlatform.cpp)
  target_include_directories(brevon_engine PUBLIC ${CMAKE_SOURCE_DIR})
  if(arg_INCLUDES)
    target_include_directories(brevon_engine SYSTEM PUBLIC ${arg_INCLUDES})
  endif()
  target_link_libraries(brevon_engine PUBLIC kite_base ${arg_LIBRARIES})
endfunction()
