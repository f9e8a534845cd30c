# Writes the Octave package tickgen-<version>.tar.gz, for pkg install:
#
#   cmake [-DOUT_DIR=<folder>] -P packaging/make-dist.cmake
#
# It needs CMake alone, and no build: everything comes from the sources.
# The version is the project() line's of CMakeLists.txt, the release date
# that version's line in CHANGELOG.md, "## <version> (<YYYY-MM-DD>)"; the
# modules and their sources follow the rule of cmake/ModuleSources.cmake.
# OUT_DIR defaults to dist/ in the sources.
#
# The package holds
#   DESCRIPTION, COPYING (LICENSE), INDEX (every public function: not the
#     guard tickgen_rng_guard, which tickgen_trials calls for itself) and
#     NEWS (the user's part of CHANGELOG.md: each release up to this one,
#     without its "### For developers" list);
#   doc/ with the users' pages of docs/ (pkg installs it in the package's
#     folder, beside inst/'s files);
#   inst/ with the .m files of toolbox/ but build_tickgen (which builds
#     from a checkout) and the modules' help files, and doc.info, for doc;
#   src/ with the modules' sources and headers in their folders, each
#     module's help file and doc.info in help/, and a Makefile that builds
#     each module with `mkoctfile --mex` into the architecture-dependent
#     folder, its help file and doc.info beside it.
# Both doc.info files hold the help of every public function, so `doc NAME`
# finds NAME's own help in whichever folder NAME is.
cmake_minimum_required(VERSION 3.16)

set(here ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(SOURCE_DIR ${here}/.. ABSOLUTE)
if(NOT OUT_DIR)
  set(OUT_DIR ${SOURCE_DIR}/dist)
endif()
get_filename_component(OUT_DIR ${OUT_DIR} ABSOLUTE)
include(${SOURCE_DIR}/cmake/ModuleSources.cmake)
include(${here}/doc-info.cmake)

file(READ ${SOURCE_DIR}/CMakeLists.txt top)
if(NOT top MATCHES "project\\(tickgen VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)")
  message(FATAL_ERROR "no version in the project() line of CMakeLists.txt")
endif()
set(VERSION ${CMAKE_MATCH_1})

# The release notes: CHANGELOG.md's sections from this version's down.
file(READ ${SOURCE_DIR}/CHANGELOG.md log)
string(REPLACE "." "\\." version_pattern ${VERSION})
if(NOT log MATCHES "\n## ${version_pattern} \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)\n")
  message(FATAL_ERROR "CHANGELOG.md has no release line \"## ${VERSION} (YYYY-MM-DD)\"; the package's date comes from it")
endif()
set(DATE ${CMAKE_MATCH_1})
string(FIND "${log}" "\n## ${VERSION} (" at)
math(EXPR at "${at} + 1")
string(SUBSTRING "${log}" ${at} -1 log)
set(news "")
while(NOT log STREQUAL "")
  string(FIND "${log}" "\n## " next)
  if(next GREATER -1)
    string(SUBSTRING "${log}" 0 ${next} section)
    math(EXPR next "${next} + 1")
    string(SUBSTRING "${log}" ${next} -1 log)
  else()
    set(section "${log}")
    set(log "")
  endif()
  string(FIND "${section}" "\n### For developers" developers)
  if(developers GREATER -1)
    string(SUBSTRING "${section}" 0 ${developers} section)
  endif()
  string(REGEX MATCH "^## ([^\n]*)\n" heading "${section}")
  set(title "tickgen ${CMAKE_MATCH_1}")
  string(LENGTH "${title}" length)
  string(REPEAT "=" ${length} rule)
  string(REGEX REPLACE "^## [^\n]*\n" "" section "${section}")
  string(REPLACE "`" "" section "${section}")
  string(STRIP "${section}" section)
  string(APPEND news "${title}\n${rule}\n\n${section}\n\n")
endwhile()

set(name tickgen-${VERSION})
set(stage ${OUT_DIR}/${name}.stage)
set(pkg ${stage}/${name})
file(REMOVE_RECURSE ${stage})

tickgen_module_sources(${SOURCE_DIR} module_sources shared_sources)
set(modules)
set(help_files)
foreach(src ${module_sources})
  get_filename_component(module ${src} NAME_WE)
  set(help ${SOURCE_DIR}/toolbox/${module}.m)
  if(NOT EXISTS ${help})
    message(FATAL_ERROR "the module ${module} has no help file toolbox/${module}.m")
  endif()
  list(APPEND modules ${module})
  list(APPEND help_files ${help})
  configure_file(${help} ${pkg}/src/help/${module}.m COPYONLY)
endforeach()
tickgen_public_help(${SOURCE_DIR}/toolbox public_help)
tickgen_write_doc_info(${pkg}/src/help/doc.info ${public_help})
configure_file(${pkg}/src/help/doc.info ${pkg}/inst/doc.info COPYONLY)

# The pages the help points users to, as doc/NAME.md.
foreach(page methods ensembles)
  configure_file(${SOURCE_DIR}/docs/${page}.md ${pkg}/doc/${page}.md COPYONLY)
endforeach()

# Sources keep their folders; each folder's headers come along.
set(shared)
set(dirs)
foreach(src ${module_sources} ${shared_sources})
  file(RELATIVE_PATH path ${SOURCE_DIR} ${src})
  configure_file(${src} ${pkg}/src/${path} COPYONLY)
  get_filename_component(dir ${path} DIRECTORY)
  list(APPEND dirs ${dir})
endforeach()
foreach(src ${shared_sources})
  file(RELATIVE_PATH path ${SOURCE_DIR} ${src})
  list(APPEND shared ${path})
endforeach()
list(REMOVE_DUPLICATES dirs)
foreach(dir ${dirs})
  file(GLOB headers ${SOURCE_DIR}/${dir}/*.h)
  foreach(h ${headers})
    get_filename_component(h_name ${h} NAME)
    configure_file(${h} ${pkg}/src/${dir}/${h_name} COPYONLY)
  endforeach()
endforeach()
list(JOIN modules " " MODULES)
list(JOIN shared " " SHARED)
configure_file(${here}/Makefile.in ${pkg}/src/Makefile @ONLY)

# The .m files of toolbox/ but build_tickgen and the modules' help files,
# private/ included; the INDEX lists the public functions.
file(GLOB_RECURSE toolbox_files RELATIVE ${SOURCE_DIR}/toolbox ${SOURCE_DIR}/toolbox/*.m)
foreach(file ${toolbox_files})
  get_filename_component(function ${file} NAME_WE)
  if(function STREQUAL "build_tickgen" OR function IN_LIST modules)
    continue()
  endif()
  configure_file(${SOURCE_DIR}/toolbox/${file} ${pkg}/inst/${file} COPYONLY)
endforeach()
set(functions)
foreach(file ${public_help})
  get_filename_component(function ${file} NAME_WE)
  list(APPEND functions ${function})
endforeach()
list(JOIN functions " " FUNCTIONS)

configure_file(${here}/DESCRIPTION.in ${pkg}/DESCRIPTION @ONLY)
configure_file(${here}/INDEX.in ${pkg}/INDEX @ONLY)
configure_file(${SOURCE_DIR}/LICENSE ${pkg}/COPYING COPYONLY)
file(WRITE ${pkg}/NEWS "${news}")

file(MAKE_DIRECTORY ${OUT_DIR})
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
