# The desktop join runs the program itself.
if(TARGET online_tests AND TARGET brevon)
  add_dependencies(online_tests brevon)
endif()
