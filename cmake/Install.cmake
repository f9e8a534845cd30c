# Installation and packaging.
#
# `cmake --install` puts the command-line program in bin/, the stand-in
# host's libraries with the modules built for them in lib/tickgen/, the host
# headers in include/tickgen/, the help texts in share/tickgen/, the
# documents in share/doc/tickgen/, and a CMake package (find_package(tickgen))
# in lib/cmake/tickgen/.  Every path between them is relative ($ORIGIN), so
# an installed tree may be moved.  The `dist` target writes the Octave
# package, tickgen-<version>.tar.gz.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
  # Windows finds a program's DLLs beside it.
  set(TICKGEN_INSTALL_HOSTDIR ${CMAKE_INSTALL_BINDIR})
else()
  # libmx and libmex carry the host's own library names, so they stay in a
  # folder of their own with the module rather than in the shared one.
  set(TICKGEN_INSTALL_HOSTDIR ${CMAKE_INSTALL_LIBDIR}/tickgen)
endif()
set(TICKGEN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tickgen)

if(APPLE)
  set(origin @loader_path)
else()
  set(origin $ORIGIN)
endif()
file(RELATIVE_PATH bin_to_host ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TICKGEN_INSTALL_HOSTDIR})
set(installed_module ${TICKGEN_MODULE_FILE})
if(bin_to_host)
  set(installed_module ${bin_to_host}/${TICKGEN_MODULE_FILE})
endif()

# The installed program finds the module here, relative to its own folder,
# when there is none beside it.
target_compile_definitions(tickgen_cli PRIVATE TICKGEN_INSTALLED_MODULE="${installed_module}")
set_target_properties(tickgen_cli PROPERTIES INSTALL_RPATH "${origin}/${bin_to_host}" EXPORT_NAME tickgen)
set_target_properties(mx mex ${TICKGEN_MODULE_TARGETS} PROPERTIES INSTALL_RPATH "${origin}")
# Module <name> is tickgen::<id> in the CMake package (tickgen::module,
# tickgen::trials_module: cmake/ModuleSources.cmake), and its help file
# and the toolbox functions it calls go to share/tickgen.
set(TICKGEN_MODULE_IDS "")
set(module_help "")
foreach(entry ${TICKGEN_ENTRY_SOURCES})
  get_filename_component(name ${entry} NAME_WE)
  tickgen_module_id(${name} id)
  set_target_properties(${name}_module PROPERTIES EXPORT_NAME ${id})
  list(APPEND TICKGEN_MODULE_IDS ${id})
  tickgen_module_companions(${PROJECT_SOURCE_DIR} ${entry} companions)
  list(APPEND module_help ${companions})
endforeach()
list(REMOVE_DUPLICATES module_help)

# The host headers are found in the source tree when building and under
# include/tickgen once installed.
set_property(TARGET mx mex PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/host/include>"
  "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tickgen>")

install(TARGETS tickgen_cli EXPORT tickgenTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mx mex EXPORT tickgenTargets
  LIBRARY DESTINATION ${TICKGEN_INSTALL_HOSTDIR}
  RUNTIME DESTINATION ${TICKGEN_INSTALL_HOSTDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${TICKGEN_MODULE_TARGETS} EXPORT tickgenTargets
  LIBRARY DESTINATION ${TICKGEN_INSTALL_HOSTDIR})
if(MINGW)
  # The compiler's run-time DLLs, copied beside the programs at configure time.
  file(GLOB mingw_runtime ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libgcc_s_*.dll
       ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libstdc++-6.dll ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libwinpthread-1.dll)
  install(FILES ${mingw_runtime} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES host/include/host.h host/include/mex.h host/include/matrix.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tickgen)
install(FILES ${module_help} DESTINATION ${CMAKE_INSTALL_DATADIR}/tickgen)
install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT tickgenTargets NAMESPACE tickgen:: DESTINATION ${TICKGEN_INSTALL_CMAKEDIR})
configure_package_config_file(packaging/tickgenConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tickgenConfig.cmake
  INSTALL_DESTINATION ${TICKGEN_INSTALL_CMAKEDIR})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tickgenConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tickgenConfig.cmake ${PROJECT_BINARY_DIR}/tickgenConfigVersion.cmake
  DESTINATION ${TICKGEN_INSTALL_CMAKEDIR})

# The Octave package, written from the sources alone (`make dist` runs the
# same script without a build).
set(TICKGEN_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Folder the dist target writes the Octave package into")
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${TICKGEN_DIST_DIR} -P ${PROJECT_SOURCE_DIR}/packaging/make-dist.cmake
  COMMENT "Writing the Octave package tickgen-${PROJECT_VERSION}.tar.gz"
  VERBATIM)
