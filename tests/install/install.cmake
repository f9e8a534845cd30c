# cmake --install into a throw-away prefix, then moves the installed tree
# elsewhere and checks what a user gets there: the program prints its
# version and gives the same event times as the build's own program, the
# help texts and licence are in place, and a C++ program of the user's own
# builds against the CMake package and gets the same times from the module
# and from one trial of tickgen_trials.
foreach(var BUILD_DIR WORK_DIR VERSION BUILT_CLI HELP_FILES LICENSE_FILE CONSUMER_SOURCE GENERATOR CXX_COMPILER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "${cmd}\nfailed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(config)
if(CONFIG)
  set(config --config ${CONFIG})
endif()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/staged ${config})
# Nothing may point back into the prefix given at install time.
file(RENAME ${WORK_DIR}/staged ${WORK_DIR}/prefix)
set(prefix ${WORK_DIR}/prefix)
set(clean_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=DYLD_LIBRARY_PATH)

run(${clean_env} ${prefix}/bin/tickgen --version)
if(NOT out STREQUAL "tickgen ${VERSION}\n")
  message(FATAL_ERROR "installed tickgen --version printed '${out}', expected 'tickgen ${VERSION}'")
endif()

set(call --seed 5 30 2)
run(${BUILT_CLI} ${call})
set(expected "${out}")
run(${clean_env} ${prefix}/bin/tickgen ${call})
if(expected STREQUAL "" OR NOT out STREQUAL expected)
  message(FATAL_ERROR "installed tickgen ${call} printed\n${out}\nthe build's program printed\n${expected}")
endif()

foreach(file ${HELP_FILES} ${LICENSE_FILE})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer --config Release)
file(GLOB_RECURSE consumer ${WORK_DIR}/consumer/consumer ${WORK_DIR}/consumer/consumer.exe)
if(NOT consumer)
  message(FATAL_ERROR "the consumer program was not built")
endif()
list(GET consumer 0 consumer)
run(${clean_env} ${consumer} 5 30 2)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the consumer program printed\n${out}\nthe build's program printed\n${expected}")
endif()
# One trial of the installed tickgen_trials is the same call.
run(${clean_env} ${consumer} 5 30 2 1)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the consumer program's one trial printed\n${out}\nthe build's program printed\n${expected}")
endif()
message(STATUS "installed tree works: tickgen ${VERSION}")
