# Memcheck of the command-line program and of the module tests' error and
# failure cases (tests/valgrind.sh).  Not in cross builds, nor in a build
# whose code carries a sanitizer's own checks.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  find_program(VALGRIND valgrind)
  tickgen_suite_available(valgrind "${VALGRIND}")
  if(VALGRIND)
    add_test(NAME valgrind_memcheck
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/valgrind.sh $<TARGET_FILE:tickgen_cli> $<TARGET_FILE:module_tests>)
    set_tests_properties(valgrind_memcheck PROPERTIES LABELS memcheck TIMEOUT 900)
  endif()
endif()
