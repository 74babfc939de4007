# The generator must write the same bytes on every run: run it twice and compare every file.
add_test(NAME resources_generator_is_deterministic
  COMMAND ${CMAKE_COMMAND} -DRESGEN=$<TARGET_FILE:brevon_resgen> -DWORK=${CMAKE_BINARY_DIR}/resgen_determinism
          -P ${CMAKE_CURRENT_LIST_DIR}/determinism.cmake)
set_tests_properties(resources_generator_is_deterministic PROPERTIES LABELS scripted)
