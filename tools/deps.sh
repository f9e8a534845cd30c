#!/usr/bin/env bash
# Makes sure the Debian packages the build and the test suites need are
# installed.  As root with apt it installs what is missing; otherwise it
# names each suite that will be skipped and the command that enables it.
#
#   tools/deps.sh          check, and install what is missing when root
#   tools/deps.sh --list   print every package, for an install line
set -u

# suite name : packages (a package 'name:arch' needs that architecture)
SUITES=(
  "build and unit tests:cmake g++ make binutils libgtest-dev libgmock-dev clang-tidy"
  "GNU Octave:octave liboctave-dev octave-parallel iproute2"
  "32-bit Windows under Wine:g++-mingw-w64-i686 wine wine32:i386"
  "fuzzing and sanitizers:clang libclang-rt-14-dev"
  "statistics:libboost-dev"
  "memory checks:valgrind"
  "benchmarks:libbenchmark-dev gnuplot-nox"
)

if [ "${1:-}" = "--list" ]; then
  for s in "${SUITES[@]}"; do printf '%s ' ${s#*:}; done
  echo
  exit 0
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for s in "${SUITES[@]}"; do
  for p in ${s#*:}; do installed "$p" || missing+=("$p"); done
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  echo "installing: ${missing[*]}"
  for p in "${missing[@]}"; do
    case "$p" in
      *:i386) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
    esac
  done
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
    echo "tools/deps.sh: apt-get could not install: ${missing[*]}" >&2
    exit 1
  }
  exit 0
fi

for s in "${SUITES[@]}"; do
  need=()
  for p in ${s#*:}; do installed "$p" || need+=("$p"); done
  [ ${#need[@]} -gt 0 ] && echo "skipping the ${s%%:*} suite; enable it with: sudo apt-get install ${need[*]}"
done
exit 0
