# tickgen_suite_available(<suite> <found>)
# Says whether an optional test suite can run.  <suite> is a suite name of
# tools/deps.sh, which holds the packages of each suite and the rule for a
# suite that cannot run: skipped with the command that enables it, or under
# CI (CI=true) a configure error.
find_program(TICKGEN_BASH bash)
function(tickgen_suite_available suite found)
  if(found)
    return()
  endif()
  if(NOT TICKGEN_BASH)
    message(WARNING "Skipping the ${suite} suite; tools/deps.sh names the packages that enable it")
    return()
  endif()
  execute_process(COMMAND ${TICKGEN_BASH} ${PROJECT_SOURCE_DIR}/tools/deps.sh --skip ${suite}
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0)
    message(WARNING "${said}")
  else()
    message(FATAL_ERROR "${said}")
  endif()
endfunction()
