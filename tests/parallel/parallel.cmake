# Ensembles split over processes with Octave's parallel package: local
# workers (parcellfun) and a server on this machine (pserver, pconnect,
# netcellfun).  Included by tests/CMakeLists.txt, whose octave_run and
# octave_workdir they share.  Each test reports itself skipped (77) with the
# install line when the package is missing, and fails under CI=true.
set(parallel_dir ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME octave_parcellfun
  COMMAND ${octave_run} --path ${parallel_dir} --eval "exit(run_parallel('test_parcellfun'))"
  WORKING_DIRECTORY ${octave_workdir})
set_tests_properties(octave_parcellfun PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 PROCESSORS 4)

if(TICKGEN_BASH)
  add_test(NAME octave_loopback_cluster
    COMMAND ${TICKGEN_BASH} ${parallel_dir}/loopback.sh ${octave_run} --path ${parallel_dir}
    WORKING_DIRECTORY ${octave_workdir})
  set_tests_properties(octave_loopback_cluster PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 PROCESSORS 3)
endif()
