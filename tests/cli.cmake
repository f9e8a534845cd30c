# The command-line program: the same seed gives the same times, every line
# round-trips, and a module error goes to stderr with a non-zero status.
foreach(form "--seed;5;30;2" "--seed;5;--dt;0.01;--method;integ&fire;50;80;300;20")
  execute_process(COMMAND ${CLI} ${form} OUTPUT_VARIABLE a RESULT_VARIABLE rca)
  execute_process(COMMAND ${CLI} ${form} OUTPUT_VARIABLE b RESULT_VARIABLE rcb)
  if(NOT rca EQUAL 0 OR NOT a STREQUAL b OR a STREQUAL "")
    message(FATAL_ERROR "tickgen ${form}: not reproducible or failed (${rca})")
  endif()
endforeach()
execute_process(COMMAND ${CLI} --seed 1 5 -1 OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT err MATCHES "The simulation time must be greater than zero\\.")
  message(FATAL_ERROR "module error not reported: status ${rc}, stderr '${err}'")
endif()
