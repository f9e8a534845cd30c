# tickgen_suite_available(<name> <found> <packages>)
# Says whether an optional test suite can run.  A suite whose tools are
# missing is skipped with the command that enables it; under CI (CI=true)
# a skipped suite is an error.
function(tickgen_suite_available name found packages)
  if(NOT found)
    if("$ENV{CI}" STREQUAL "true")
      message(FATAL_ERROR "The ${name} suite cannot run: install ${packages}")
    endif()
    message(WARNING "Skipping the ${name} suite; enable it with: sudo apt-get install ${packages}")
  endif()
endfunction()
