# Writes the Octave package tickgen-<version>.tar.gz into OUT_DIR:
#
#   cmake -DCONFIG=<build>/tickgen-dist.cmake -DOUT_DIR=<folder> -P make-dist.cmake
#
# CONFIG is written by the build (cmake/Install.cmake) and sets SOURCE_DIR,
# VERSION and MODULE_SOURCES, so the package carries the version and the
# source list the build itself uses.  The package holds DESCRIPTION,
# COPYING, INDEX, NEWS, inst/ with the help texts tickgen.m and
# tickgen_trials.m and the helper tickgen_rng_guard.m, and src/ with the
# modules' sources and a Makefile that builds each module with
# `mkoctfile --mex`.
# DESCRIPTION's date is today (UTC), or SOURCE_DATE_EPOCH when that is set.
cmake_minimum_required(VERSION 3.16)

if(NOT CONFIG OR NOT OUT_DIR)
  message(FATAL_ERROR "usage: cmake -DCONFIG=<tickgen-dist.cmake> -DOUT_DIR=<folder> -P make-dist.cmake")
endif()
include(${CONFIG})
set(here ${CMAKE_CURRENT_LIST_DIR})

set(inst tickgen.m toolbox/tickgen_trials.m toolbox/tickgen_rng_guard.m)
foreach(required LICENSE CHANGELOG.md ${inst})
  if(NOT EXISTS ${SOURCE_DIR}/${required})
    message(FATAL_ERROR "the package needs ${required} at the top of the repository")
  endif()
endforeach()

set(name tickgen-${VERSION})
get_filename_component(OUT_DIR ${OUT_DIR} ABSOLUTE)
set(stage ${OUT_DIR}/${name}.stage)
set(pkg ${stage}/${name})
file(REMOVE_RECURSE ${stage})

string(TIMESTAMP DATE "%Y-%m-%d" UTC)
configure_file(${here}/DESCRIPTION.in ${pkg}/DESCRIPTION @ONLY)
configure_file(${here}/INDEX ${pkg}/INDEX COPYONLY)
configure_file(${SOURCE_DIR}/LICENSE ${pkg}/COPYING COPYONLY)
configure_file(${SOURCE_DIR}/CHANGELOG.md ${pkg}/NEWS COPYONLY)
foreach(file ${inst})
  get_filename_component(file_name ${file} NAME)
  configure_file(${SOURCE_DIR}/${file} ${pkg}/inst/${file_name} COPYONLY)
endforeach()

# The module's sources keep their folders; each folder's headers come along.
set(dirs)
foreach(src ${MODULE_SOURCES})
  configure_file(${SOURCE_DIR}/${src} ${pkg}/src/${src} COPYONLY)
  get_filename_component(dir ${src} DIRECTORY)
  list(APPEND dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES dirs)
foreach(dir ${dirs})
  file(GLOB headers ${SOURCE_DIR}/${dir}/*.h)
  foreach(h ${headers})
    get_filename_component(h_name ${h} NAME)
    configure_file(${h} ${pkg}/src/${dir}/${h_name} COPYONLY)
  endforeach()
endforeach()
configure_file(${here}/Makefile.in ${pkg}/src/Makefile COPYONLY)

set(tarball ${OUT_DIR}/${name}.tar.gz)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cfz ${tarball} "--mtime=${DATE} 00:00:00 UTC" -- ${name}
  WORKING_DIRECTORY ${stage}
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${stage})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${tarball}")
endif()
message(STATUS "wrote ${tarball}")
