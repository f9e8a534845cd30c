# The 32-bit limits, and (in a cross build told where the native program
# is) the comparison of the Win32 program's output with the native one's.

# Stores whose byte count leaves 32 bits; a 64-bit build skips them.
add_executable(limits_tests win32_limits_test.cpp $<TARGET_OBJECTS:tickgen_core>)
target_include_directories(limits_tests PRIVATE ${PROJECT_SOURCE_DIR}/generation)
target_link_libraries(limits_tests PRIVATE test_support GTest::gtest_main)
gtest_discover_tests(limits_tests DISCOVERY_MODE PRE_TEST)

if(CMAKE_CROSSCOMPILING)
  set(TICKGEN_NATIVE_CLI "" CACHE FILEPATH "The native build's tickgen program, to compare outputs with")
  if(TICKGEN_NATIVE_CLI)
    add_test(NAME win32_output_matches_native
      COMMAND ${CMAKE_COMMAND} -DNATIVE=${TICKGEN_NATIVE_CLI}
              "-DWIN32_CLI=${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:tickgen_cli>"
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/win32_compare
              -P ${CMAKE_CURRENT_SOURCE_DIR}/win32_compare.cmake)
  endif()
endif()
