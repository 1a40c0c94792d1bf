# Runs PROGRAM with ARGS and fails unless it exits with 0 and prints exactly
# the text of EXPECTED.
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED} want)
if(NOT rc EQUAL 0 OR NOT out STREQUAL want)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}\n--- printed\n${out}${err}--- expected\n${want}")
endif()
