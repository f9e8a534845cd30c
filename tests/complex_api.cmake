# The two complex APIs of the host headers, and the modules built for each.
#   -DCXX=<compiler> -DINCLUDE=<host headers>
#       a module source that calls mxGetDoubles and mxSetDoubles compiles
#       with MX_HAS_INTERLEAVED_COMPLEX=1 and not without; one that calls
#       mxGetPr, mxGetPi or mxSetPr compiles without it and not with it
#   -DNM=nm -DAPI=separate|interleaved -DMODULE=<modules>
#       each module calls the data functions of its API and none of the
#       other's
#   -DOCTAVE=octave-cli -DSOURCE_DIR=<top of the sources>
#       the modules, .mex files in one folder, are first written afresh by
#       build_tickgen into that folder, with '-R2018a' for the interleaved
#       API and '-R2017b' for the separate one
if(CXX)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/complex_api)
  file(MAKE_DIRECTORY ${scratch})
  set(head "#include \"mex.h\"\nvoid mexFunction(int, mxArray *plhs[], int, const mxArray *prhs[]) {\n  plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);\n")
  file(WRITE ${scratch}/interleaved.cpp "${head}  mxGetDoubles(prhs[0])[0] = 1;\n  mxSetDoubles(plhs[0], (mxDouble *)mxMalloc(8));\n}\n")
  foreach(call "mxGetPr(prhs[0])[0] = 1" "mxGetPi(prhs[0])[0] = 1" "mxSetPr(plhs[0], (double *)mxMalloc(8))")
    string(REGEX MATCH "^mx[A-Za-z]+" name "${call}")
    file(WRITE ${scratch}/${name}.cpp "${head}  ${call};\n}\n")
    list(APPEND separate ${name})
  endforeach()
  foreach(source interleaved ${separate})
    foreach(mode 0 1)
      execute_process(COMMAND ${CXX} -fsyntax-only -I${INCLUDE} -DMX_HAS_INTERLEAVED_COMPLEX=${mode}
                              ${scratch}/${source}.cpp
                      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
      set(should 0)  # 0: compiles
      if((source STREQUAL "interleaved") EQUAL (mode EQUAL 0))
        set(should 1)
      endif()
      if(should AND rc EQUAL 0)
        message(FATAL_ERROR "the ${source} calls compiled with MX_HAS_INTERLEAVED_COMPLEX=${mode}")
      elseif(NOT should AND NOT rc EQUAL 0)
        message(FATAL_ERROR "the ${source} calls did not compile with MX_HAS_INTERLEAVED_COMPLEX=${mode}:\n${err}")
      endif()
    endforeach()
  endforeach()
  message(STATUS "each complex API compiles its own calls only")
endif()

if(NM AND OCTAVE)
  list(GET MODULE 0 first)
  get_filename_component(dir ${first} DIRECTORY)
  file(REMOVE_RECURSE ${dir})
  set(option -R2017b)
  if(API STREQUAL "interleaved")
    set(option -R2018a)
  endif()
  execute_process(
    COMMAND ${OCTAVE} --no-history --no-init-file --quiet
            --eval "addpath('${SOURCE_DIR}/toolbox'); build_tickgen('${dir}', '${option}')"
    RESULT_VARIABLE rc)
  foreach(module ${MODULE})
    if(NOT rc EQUAL 0 OR NOT EXISTS ${module})
      message(FATAL_ERROR "build_tickgen did not write ${module}")
    endif()
  endforeach()
endif()

if(NM)
  set(own mxGetDoubles mxSetDoubles)
  set(other mxGetPr mxGetPi mxSetPr)
  if(API STREQUAL "separate")
    set(own mxGetPr mxSetPr)
    set(other mxGetDoubles mxSetDoubles mxGetPi)
  endif()
  foreach(module ${MODULE})
    execute_process(COMMAND ${NM} -D --undefined-only ${module} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "nm failed on ${module}")
    endif()
    foreach(name ${own})
      if(NOT out MATCHES "[ \n]${name}(@|\n)")
        message(FATAL_ERROR "${module}, built with the ${API} API, does not call ${name}:\n${out}")
      endif()
    endforeach()
    foreach(name ${other})
      if(out MATCHES "[ \n]${name}(@|\n)")
        message(FATAL_ERROR "${module}, built with the ${API} API, calls ${name}")
      endif()
    endforeach()
    message(STATUS "${module}: the ${API} API")
  endforeach()
endif()
