#!/usr/bin/env bash
# A short demonstration with the command-line program.
set -eu
bin="${1:-build}/bin/tickgen"
show() { echo "\$ tickgen $*"; "$bin" "$@" | head -n 12; echo; }
show --seed 7 20 1
show --seed 7 --dt 0.1 --method approx 1 2 5 10 5 2 1 0 -1 0
show --seed 7 --dt 0.1 --method transform 10 40 80 40 10
show --seed 7 --dt 0.1 --method 'integ&fire' 10 40 -80 40 10
