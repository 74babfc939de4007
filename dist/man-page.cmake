# Writes the man page: the template with the program's own --help text in its options section,
# so the two never disagree. -DBREVON=<program> -DTEMPLATE=<in> -DOUT=<page>, plus the values
# the template names.
execute_process(COMMAND ${BREVON} --help OUTPUT_VARIABLE BREVON_HELP RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BREVON} --help failed (${rc})")
endif()
string(STRIP "${BREVON_HELP}" BREVON_HELP)
# roff: a backslash is "\e", and a line starting with "." or "'" would be a request.
string(REPLACE "\\" "\\e" BREVON_HELP "${BREVON_HELP}")
# Options are typed as they read: minus signs, not hyphens.
string(REPLACE "-" "\\-" BREVON_HELP "${BREVON_HELP}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" BREVON_HELP "${BREVON_HELP}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
