#!/usr/bin/env bash
# A short demonstration: event times from the command-line program, then,
# when Octave and the build's Octave module are there, many trials of a
# modulated rate with each method drawn as a figure (BUILD/demo.png), and the
# figures of the renewal processes and the correlated trains (BUILD/renewal.png,
# BUILD/correlated.png).
# Each command is echoed as it can be pasted into a shell.
set -eu
build="${1:-build}"
bin="$build/bin/tickgen"

# An argument as the shell reads it back: quoted when it holds anything
# but letters, digits and . , - _ / + = :
quote() {
  case "$1" in
    *[!A-Za-z0-9.,_/+=:-]*) printf "'%s'" "${1//\'/\'\\\'\'}" ;;
    *) printf '%s' "$1" ;;
  esac
}
show() {
  local line="\$ $bin" arg
  for arg in "$@"; do line+=" $(quote "$arg")"; done
  echo "$line | head -n 12"
  "$bin" "$@" | head -n 12
  echo
}
show --seed 7 20 1
show --seed 7 --dt 0.1 --method approx 1 2 5 10 5 2 1 0 -1 0
show --seed 7 --dt 0.1 --method transform 10 40 80 40 10
show --seed 7 --dt 0.1 --method 'integ&fire' 10 40 -80 40 10

octave=$(command -v octave-cli || command -v octave || true)
if [ -z "$octave" ] || [ ! -f "$build/octave/tickgen.mex" ]; then
  echo "The Octave demo needs GNU Octave (sudo apt-get install $(bash "$(dirname "$0")/deps.sh" --list demo))" \
    "and a build made with it."
  exit 0
fi
figure="$build/demo.png"
echo "\$ octave-cli --eval \"addpath('$build/octave'); tickgen_demo('$figure')\""
"$octave" --no-history --no-init-file --quiet --eval "addpath('$build/octave'); tickgen_demo('$figure')"
tools=$(dirname "$0")
for name in renewal correlated; do
  figure="$build/$name.png"
  echo "\$ octave-cli --eval \"addpath('$build/octave', '$tools'); ${name}_figure('$figure')\""
  "$octave" --no-history --no-init-file --quiet --eval "addpath('$build/octave', '$tools'); ${name}_figure('$figure')"
done
