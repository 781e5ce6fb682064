# Runs tester and compares what it prints, and its exit status, with the
# expected output.
execute_process(COMMAND ${TESTER} OUTPUT_VARIABLE actual RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tester exited with status ${status}")
endif()
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "tester printed:\n${actual}\nexpected:\n${expected}")
endif()
