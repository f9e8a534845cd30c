#!/usr/bin/env bash
# The one map from each test suite, and each make target that needs less
# than all of them, to the Debian packages it needs, and the one rule for a
# suite whose tools are missing: it is skipped with the command that
# enables it, except under CI (CI=true), where that is an error.
#
#   tools/deps.sh [SUITE...]        check the suites (default: all), and install
#                                   what is missing when root; otherwise name
#                                   each suite that will be skipped
#   tools/deps.sh --list [SUITE...] print the suites' packages, for an install line
#   tools/deps.sh --skip SUITE      report that SUITE cannot run here: the skip
#                                   line (status 0), or under CI=true an error
#                                   (status 1); the build and the suite drivers
#                                   call this when they find a tool missing
#   tools/deps.sh --suites          print the suite names
set -u

# name | what it is called in messages | packages (a package 'name:arch'
# needs that architecture enabled)
SUITES=(
  "build|build and unit tests|cmake g++ make binutils libgtest-dev libgmock-dev"
  "clang-tidy|clang-tidy|clang-tidy"
  "octave|GNU Octave|octave liboctave-dev info"
  "parallel|Octave parallel package|octave-parallel iproute2"
  "win32|32-bit Windows under Wine|g++-mingw-w64-i686 wine wine32:i386"
  "sanitizers|fuzzing and sanitizers|clang libclang-rt-14-dev"
  "statistics|statistics|libboost-dev"
  "valgrind|memory checks|valgrind"
  "bench|benchmarks|libbenchmark-dev gnuplot-nox"
  "demo|demo|cmake g++ make octave liboctave-dev gnuplot-nox"
  "dist|Octave package|cmake"
)

# Looks a suite up: sets title and packages, or fails for an unknown name.
lookup() {
  local s
  for s in "${SUITES[@]}"; do
    if [ "${s%%|*}" = "$1" ]; then
      s=${s#*|}
      title=${s%%|*}
      packages=${s#*|}
      return 0
    fi
  done
  echo "tools/deps.sh: no suite named '$1' (suites: $(names))" >&2
  exit 2
}

names() {
  local s out=()
  for s in "${SUITES[@]}"; do out+=("${s%%|*}"); done
  echo "${out[*]}"
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The packages of the current suite that dpkg does not show installed; all
# of them where dpkg cannot tell.
missing_packages() {
  local p need=()
  if command -v dpkg-query >/dev/null; then
    for p in $packages; do installed "$p" || need+=("$p"); done
  fi
  [ ${#need[@]} -gt 0 ] || need=($packages)
  echo "${need[*]}"
}

# The command line that installs the given packages, enabling any foreign
# architecture they need first.
enable_line() {
  local p arch line=""
  for p in "$@"; do
    case "$p" in
      *:*)
        arch=${p#*:}
        case "$line" in *"--add-architecture $arch "*) ;; *) line+="sudo dpkg --add-architecture $arch && " ;; esac
        ;;
    esac
  done
  [ -n "$line" ] && line+="sudo apt-get update && "
  echo "${line}sudo apt-get install $*"
}

case "${1:-}" in
  --suites)
    names
    exit 0
    ;;
  --list)
    shift
    [ $# -gt 0 ] || set -- $(names)
    out=()
    for name in "$@"; do
      lookup "$name"
      out+=($packages)
    done
    echo "${out[*]}"
    exit 0
    ;;
  --skip)
    [ $# -eq 2 ] || { echo "usage: tools/deps.sh --skip SUITE" >&2; exit 2; }
    lookup "$2"
    line=$(enable_line $(missing_packages))
    if [ "${CI:-}" = true ]; then
      echo "the $title suite cannot run, and under CI no suite is skipped; enable it with: $line" >&2
      exit 1
    fi
    echo "skipping the $title suite; enable it with: $line"
    exit 0
    ;;
  -*)
    echo "tools/deps.sh: unknown option $1" >&2
    exit 2
    ;;
esac

[ $# -gt 0 ] || set -- $(names)
for name in "$@"; do lookup "$name"; done

missing=()
for name in "$@"; do
  lookup "$name"
  for p in $packages; do installed "$p" || missing+=("$p"); done
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  echo "installing: ${missing[*]}"
  for p in "${missing[@]}"; do
    case "$p" in
      *:*)
        arch=${p#*:}
        dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
        ;;
    esac
  done
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
    echo "tools/deps.sh: apt-get could not install: ${missing[*]}" >&2
    exit 1
  }
  exit 0
fi

for name in "$@"; do
  lookup "$name"
  need=()
  for p in $packages; do installed "$p" || need+=("$p"); done
  [ ${#need[@]} -gt 0 ] && echo "skipping the $title suite; enable it with: $(enable_line "${need[@]}")"
done
exit 0
