#!/usr/bin/env bash
# Cross-builds the modules, the stand-in host, the command-line program and
# the tests for 32-bit x86 Windows, shows each module's export table, and runs
# the whole suite under Wine in a prefix inside the build folder.
#
#   tools/win32.sh OUT NATIVE JOBS [cmake options...]
#     OUT     the cross build folder (build-win32)
#     NATIVE  the native build folder, whose tickgen the Win32 one must match
#
# Without the cross tools it says how to get them (tools/deps.sh --skip).
set -eu
cd "$(dirname "$0")/.."
out=$1 native=$2 jobs=$3
shift 3

missing=()
for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump wine wineserver wineboot; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
# The wine command is there without the 32-bit Windows support too.
if command -v dpkg-query >/dev/null &&
  ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  missing+=(wine32:i386)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "win32: missing ${missing[*]}"
  exec bash tools/deps.sh --skip win32
fi

if [ ! -x "$native/bin/tickgen" ]; then
  echo "win32: $native/bin/tickgen is missing; build the native tree first (make build)" >&2
  exit 1
fi
mkdir -p "$out"
prefix="$(cd "$out" && pwd)/wineprefix"
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DTICKGEN_WINEPREFIX="$prefix" -DTICKGEN_NATIVE_CLI="$(cd "$native" && pwd)/bin/tickgen" "$@"
cmake --build "$out" -j "$jobs"

# Every module the build made by the module rule (cmake/ModuleSources.cmake),
# as its cache names them.
names=$(sed -n 's/^TICKGEN_MODULE_NAMES:INTERNAL=//p' "$out/CMakeCache.txt" | tr ';' ' ')
if [ -z "$names" ]; then
  echo "win32: $out/CMakeCache.txt names no module" >&2
  exit 1
fi
for name in $names; do
  module="$out/bin/$name.mexw32"
  echo "$module exports:"
  i686-w64-mingw32-objdump -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p'
  echo "$module imports from:"
  i686-w64-mingw32-objdump -p "$module" | sed -n 's/^[[:space:]]*DLL Name: /  /p'
done

# One Wine server and its system processes for the whole run, started with
# their output away from the tests.  Otherwise the first program of the run
# starts them, they keep its output pipe open until they exit, and every
# test that reads a program's output waits seconds for it.  The first start
# also creates the prefix, which takes a while.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$prefix/system.reg" ] || echo "creating the Wine prefix $prefix"
mkdir -p "$prefix"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wineboot -i </dev/null >/dev/null 2>&1

# A program under Wine has been seen, once in many runs on a loaded machine,
# to crash while exiting after all its tests had passed ("[  PASSED  ]",
# then "Segmentation fault"), in Wine's own teardown.  A failed test is run
# once more; one that fails twice fails the suite.
ctest --test-dir "$out" --output-on-failure -j "$jobs" --repeat until-pass:2
