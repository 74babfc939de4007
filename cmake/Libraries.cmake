# The engine and the game as libraries, for every build: BREVON_BACKEND names the platform
# backend compiled in (one of BREVON_BACKENDS), BREVON_BACKEND_LIBRARIES what it links and
# BREVON_BACKEND_INCLUDES its system header folders.

# Every folder's sources are picked up by glob so that adding a file needs no edit here.
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
foreach(backend IN LISTS BREVON_BACKENDS)
  if(NOT backend STREQUAL BREVON_BACKEND)
    list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/platform/${backend}/.*")
  endif()
endforeach()
add_library(brevon_engine STATIC ${ENGINE_SOURCES})
target_include_directories(brevon_engine PUBLIC ${CMAKE_SOURCE_DIR})
if(BREVON_BACKEND_INCLUDES)
  target_include_directories(brevon_engine SYSTEM PUBLIC ${BREVON_BACKEND_INCLUDES})
endif()
target_link_libraries(brevon_engine PUBLIC ${BREVON_BACKEND_LIBRARIES})

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/*.cpp)
# The program and the Java host are built on top of the game, each by its own rule.
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/src/(program|host/jni)/.*")
add_library(brevon_game STATIC ${GAME_SOURCES})
target_include_directories(brevon_game PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(brevon_game PUBLIC brevon_engine)
