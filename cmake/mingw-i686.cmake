# Cross-build for 32-bit x86 Windows with Debian's MinGW-w64 compilers,
# running the built programs under Wine.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
#
# The posix thread model is used: GoogleTest needs std::mutex, which this
# compiler's win32 thread model lacks.  The module uses no threads, so it
# does not import libwinpthread; the test programs do.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TICKGEN_MINGW_TRIPLE i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TICKGEN_MINGW_TRIPLE}-gcc-posix ${TICKGEN_MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${TICKGEN_MINGW_TRIPLE}-g++-posix ${TICKGEN_MINGW_TRIPLE}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${TICKGEN_MINGW_TRIPLE}-windres)
find_program(CMAKE_OBJDUMP NAMES ${TICKGEN_MINGW_TRIPLE}-objdump)

# Libraries and headers come from the cross compiler's own tree only.
get_filename_component(_tickgen_mingw_bin "${CMAKE_CXX_COMPILER}" DIRECTORY)
get_filename_component(_tickgen_mingw_root "${_tickgen_mingw_bin}/../${TICKGEN_MINGW_TRIPLE}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${_tickgen_mingw_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating point: SSE2 scalar arithmetic instead of the x87 unit, so every
# double product and quotient is rounded to double and every float to
# float, exactly as on x86-64.  x87 code keeps 80-bit intermediates and
# would change the capacity estimates and the event times.
# Stack: a 32-bit Windows host (and its Win32 callbacks) guarantees only
# 4-byte stack alignment, so functions that keep SSE values on the stack
# realign it themselves rather than assume 16 bytes.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")

# The module carries its compiler run-time inside it, so a host loads it
# with nothing beside it but the host's own libraries.  The stand-in host
# and the programs share the run-time DLLs (copied beside them at
# configure time), which lets C++ exceptions cross between them.
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Built programs run under Wine, in a prefix of the build folder.
find_program(TICKGEN_WINE NAMES wine)
set(TICKGEN_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the tests run in")
if(TICKGEN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;WINEPREFIX=${TICKGEN_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;${TICKGEN_WINE}")
endif()
