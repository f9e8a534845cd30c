# Runs the fuzzer over the seed corpus and then RUNS further inputs, and
# prints how many executions ran with no crash and no sanitizer report.
#   cmake -DFUZZER=... -DRUNS=N -DSEEDS=dir -DWORK=dir -P run.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=512 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" m "${err}")
set(units "${CMAKE_MATCH_1}")
if(NOT rc EQUAL 0 OR units STREQUAL "")
  message("${err}")
  file(GLOB found ${WORK}/artifacts/*)
  message(FATAL_ERROR "fuzz: failed (status ${rc}); inputs kept: ${found}")
endif()
message("fuzz: ${units} executions, 0 crashes, 0 sanitizer reports")
