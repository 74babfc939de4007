# The scripted matches (ScriptedMatchTest.cpp) run the program itself.
if(TARGET match_tests AND TARGET brevon)
  add_dependencies(match_tests brevon)
endif()
