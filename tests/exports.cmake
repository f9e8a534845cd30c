# Checks that each module of MODULE (a list) exports mexFunction and
# nothing else.
#   -DNM=nm            an ELF module: its defined dynamic symbols
#   -DOBJDUMP=objdump  a Windows DLL: the names in its export table
#   -DOCTAVE=octave-cli -DSOURCE_DIR=<top of the sources>
#                      the modules, .mex files in one folder, are first
#                      written afresh by build_tickgen into that folder
if(OCTAVE)
  list(GET MODULE 0 first)
  get_filename_component(dir ${first} DIRECTORY)
  file(REMOVE_RECURSE ${dir})
  execute_process(
    COMMAND ${OCTAVE} --no-history --no-init-file --quiet
            --eval "addpath('${SOURCE_DIR}/toolbox'); build_tickgen('${dir}')"
    RESULT_VARIABLE rc)
  foreach(module ${MODULE})
    if(NOT rc EQUAL 0 OR NOT EXISTS ${module})
      message(FATAL_ERROR "build_tickgen did not write ${module}")
    endif()
  endforeach()
endif()

foreach(module ${MODULE})
  if(OBJDUMP)
    execute_process(COMMAND ${OBJDUMP} -p ${module} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "objdump failed on ${module}")
    endif()
    # The export table lists each name under "[Ordinal/Name Pointer] Table"
    # as "[   0] name", up to the next blank line.
    string(FIND "${out}" "[Ordinal/Name Pointer] Table" at)
    if(at LESS 0)
      message(FATAL_ERROR "${module} has no export table:\n${out}")
    endif()
    string(SUBSTRING "${out}" ${at} -1 table)
    string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
    string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
    set(names "")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "\\[ *[0-9]+\\] " "" name "${entry}")
      string(STRIP "${name}" name)
      list(APPEND names "${name}")
    endforeach()
    string(REPLACE ";" "\n" names "${names}")
  else()
    execute_process(COMMAND ${NM} -D --defined-only ${module} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "nm failed on ${module}")
    endif()
    string(REGEX REPLACE "[0-9a-fA-F]+ [A-Za-z] " "" names "${out}")
    string(STRIP "${names}" names)
  endif()
  if(NOT names STREQUAL "mexFunction")
    message(FATAL_ERROR "${module} exports more than mexFunction:\n${out}")
  endif()
  get_filename_component(file ${module} NAME)
  message(STATUS "${file} exports: ${names}")
endforeach()
