# The soak run is a program of its own (make soak), too long for the test suite.
add_executable(soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_include_directories(soak PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(soak PRIVATE ${BREVON_TEST_DEFS})
target_link_libraries(soak PRIVATE brevon_program)
add_dependencies(soak brevon_resources)
