# Every command the documents show at a "$ " prompt inside a ```sh block
# runs and prints what the lines under it show (up to the next prompt or
# the end of the block):
#
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<folder> -DBASH=bash -P docs_commands.cmake <file.md>...
#
# The commands run with bash in WORK_DIR, where `build` is a link to
# BUILD_DIR, so `build/bin/tickgen` means what it means in the
# repository folder after `make demo` or `make test`.
foreach(var BUILD_DIR WORK_DIR BASH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "docs_commands.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(CREATE_LINK ${BUILD_DIR} ${WORK_DIR}/build SYMBOLIC)

# The documents follow the script's own arguments after -P <script>.
set(files)
set(after_script FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(after_script)
    list(APPEND files "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL CMAKE_SCRIPT_MODE_FILE OR CMAKE_ARGV${i} MATCHES "docs_commands\\.cmake$")
    set(after_script TRUE)
  endif()
endforeach()

set(ran 0)
function(run_command file command expected)
  execute_process(COMMAND ${BASH} -c "${command}" WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${file}: \$ ${command}\nexited ${rc} and printed\n${out}${err}\nwhere the document shows\n${expected}")
  endif()
  math(EXPR n "${ran} + 1")
  set(ran ${n} PARENT_SCOPE)
endfunction()

foreach(file ${files})
  file(READ ${file} text)
  # Lists would split at semicolons: mark them first.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(in_block FALSE)
  set(command "")
  foreach(line IN LISTS lines)
    string(REPLACE "<semicolon>" ";" line "${line}")
    if(NOT in_block)
      if(line STREQUAL "```sh")
        set(in_block TRUE)
      endif()
      continue()
    endif()
    if(line MATCHES "^```" OR line MATCHES "^\\$ ")
      if(NOT command STREQUAL "")
        run_command(${file} "${command}" "${expected}")
      endif()
      set(command "")
      if(line MATCHES "^```")
        set(in_block FALSE)
      else()
        string(SUBSTRING "${line}" 2 -1 command)
        set(expected "")
      endif()
    elseif(NOT command STREQUAL "")
      string(APPEND expected "${line}\n")
    endif()
  endforeach()
endforeach()
if(ran EQUAL 0)
  message(FATAL_ERROR "no \$ commands found in ${files}")
endif()
message(STATUS "${ran} commands print what the documents show")
