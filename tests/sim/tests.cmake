# The simulation on its own: a whole match from a program that links only brevon_sim and its
# pilot (the linker refuses it if the library needed anything of the engine's media or platform).
add_executable(sim_match ${CMAKE_CURRENT_LIST_DIR}/native/sim_match.cpp)
target_link_libraries(sim_match PRIVATE brevon_sim brevon_pilot)
add_test(NAME sim_whole_match_without_the_engine COMMAND sim_match 3)
