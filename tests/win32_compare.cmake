# The 32-bit Windows program and the native one print the same event times,
# byte for byte, for the same seed or the same scripted uniforms, for every
# method, including runs whose store grows.
#   -DNATIVE=<native tickgen>  -DWIN32_CLI=<emulator;tickgen.exe>  -DWORK=<scratch folder>
file(MAKE_DIRECTORY ${WORK})

# Inputs written here, the same bytes for both programs.  A 31-bit linear
# congruential generator picks the digits.
#
# The logarithm is each C library's own, and MinGW-w64's and glibc's differ
# in the last bit for about 1 in 1,100 arguments (21 and 12 of the numbers
# in the two files below).  A gap or threshold that differs so is almost
# always rounded away when it is added to a larger time, and none of these
# cases shows one; a case that does differs by the library, not by the
# module's arithmetic.
set(x 20240229)
macro(next_digits var)
  math(EXPR x "(${x} * 1103515245 + 12345) % 2147483648")
  math(EXPR _d "${x} % 1000000")
  string(LENGTH "${_d}" _n)
  math(EXPR _pad "6 - ${_n}")
  string(REPEAT "0" ${_pad} _zeros)
  set(${var} "${_zeros}${_d}")
endmacro()

# Uniforms in [0.5, 1): short gaps and low thresholds, so more events come
# than the store was sized for.  Uniforms in (0, 0.5): a sampled bin fires
# twice as often as its rate says.  The last digit 1 keeps both off 0.
set(high "")
set(low "")
foreach(i RANGE 1 20000)
  next_digits(d)
  math(EXPR h "5 + ${x} % 5")
  math(EXPR l "${x} / 7 % 5")
  string(APPEND high "0.${h}${d}1\n")
  string(APPEND low "0.${l}${d}1\n")
endforeach()
file(WRITE ${WORK}/high.txt "${high}")
file(WRITE ${WORK}/low.txt "${low}")

# 2000 samples from -10.25 to 90.25, a tenth of them negative; their
# positive parts average about 40.8, so the store starts near 816 events.
set(rates "")
foreach(i RANGE 0 1999)
  math(EXPR v "${i} * 37 % 101 - 10")
  string(APPEND rates "${v}.25\n")
endforeach()
file(WRITE ${WORK}/rates.txt "${rates}")

# name | arguments, comma-separated | a count above the store's initial
# capacity: more events than that prove the store grew (0: no such check)
set(sampled "--dt,0.01,--rates,${WORK}/rates.txt")
set(cases
  "constant rate, seeded|--seed,11,200,500|0"
  "constant rate, store grows|--uniforms,${WORK}/high.txt,100,10|1000"
  "approx, seeded|--seed,12,${sampled}|0"
  "approx, store grows|--uniforms,${WORK}/low.txt,${sampled}|1000"
  "transform, seeded|--seed,13,${sampled},--method,transform|0"
  "transform, store grows|--uniforms,${WORK}/high.txt,${sampled},--method,transform|1000"
  "integ&fire, seeded|--seed,14,${sampled},--method,integ&fire|0"
  "integ&fire, store grows|--uniforms,${WORK}/high.txt,${sampled},--method,integ&fire|1000"
  "a module error|--seed,1,5,-1|0")

set(failed "")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 argv)
  list(GET parts 2 grown)
  string(REPLACE "," ";" argv "${argv}")
  execute_process(COMMAND ${NATIVE} ${argv} OUTPUT_VARIABLE nout ERROR_VARIABLE nerr RESULT_VARIABLE nrc)
  execute_process(COMMAND ${WIN32_CLI} ${argv} OUTPUT_VARIABLE wout ERROR_VARIABLE werr RESULT_VARIABLE wrc)
  # Windows text mode ends lines with CR LF.
  string(REPLACE "\r\n" "\n" wout "${wout}")
  string(REPLACE "\r\n" "\n" werr "${werr}")
  string(REGEX MATCHALL "\n" lines "${nout}")
  list(LENGTH lines count)
  if(NOT nrc STREQUAL wrc OR NOT nerr STREQUAL werr)
    list(APPEND failed "${name}: status ${nrc} / ${wrc}, stderr '${nerr}' / '${werr}'")
  elseif(NOT nout STREQUAL wout)
    list(APPEND failed "${name}: the event times differ (${count} native lines)")
    file(WRITE ${WORK}/native.txt "${nout}")
    file(WRITE ${WORK}/win32.txt "${wout}")
  elseif(nrc EQUAL 0 AND count EQUAL 0)
    list(APPEND failed "${name}: no events to compare")
  elseif(grown GREATER 0 AND NOT count GREATER grown)
    list(APPEND failed "${name}: ${count} events, the store did not grow")
  else()
    message(STATUS "${name}: ${count} events, identical")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n  " failed "${failed}")
  message(FATAL_ERROR "Win32 and native outputs differ:\n  ${failed}")
endif()
