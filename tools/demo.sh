#!/usr/bin/env bash
# A short demonstration: event times from the command-line program, then,
# when Octave and the build's Octave module are there, many trials of a
# modulated rate with each method drawn as a figure (BUILD/demo.png).
set -eu
build="${1:-build}"
bin="$build/bin/tickgen"
show() { echo "\$ tickgen $*"; "$bin" "$@" | head -n 12; echo; }
show --seed 7 20 1
show --seed 7 --dt 0.1 --method approx 1 2 5 10 5 2 1 0 -1 0
show --seed 7 --dt 0.1 --method transform 10 40 80 40 10
show --seed 7 --dt 0.1 --method 'integ&fire' 10 40 -80 40 10

octave=$(command -v octave-cli || command -v octave || true)
if [ -z "$octave" ] || [ ! -f "$build/octave/tickgen.mex" ]; then
  echo "The Octave demo needs GNU Octave (sudo apt-get install $(bash "$(dirname "$0")/deps.sh" --list octave))" \
    "and a build made with it."
  exit 0
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
figure="$(cd "$build" && pwd)/demo.png"
echo "\$ octave: demo_tickgen('$figure')"
# Octave looks in its current folder before the path, so it runs in the
# build folder, where no other tickgen module sits.
(cd "$build" && "$octave" --no-history --no-init-file --quiet --path "$here/octave" --path "$(pwd)/octave" \
  --eval "demo_tickgen('$figure')")
