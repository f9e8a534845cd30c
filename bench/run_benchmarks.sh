#!/usr/bin/env bash
# Runs every benchmark: Google Benchmark over the stand-in host, then the
# Octave timings and the peak-memory runs, then tickgen_trials against a
# loop of tickgen, and writes the results into <build dir>/results (the
# plot also into docs/benchmarks.png).
#
#   bash bench/run_benchmarks.sh [build dir] [quick]
#
# The Octave modules are built with the host's usual `mkoctfile --mex`
# flags, tickgen's and tickgen_trials' by build_tickgen from the
# repository's sources, into <build dir>/octave.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build-bench}"
quick="${2:-}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
results="$build/results"
mkdir -p "$results" "$build/octave"

echo "== machine"
{
  echo "- nproc: $(nproc)"
  echo "- CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "- $(octave --version 2>/dev/null | head -1)"
  echo "- $(g++ --version | head -1)"
  echo "- mkoctfile --mex flags: $(mkoctfile -p CXXFLAGS | sed "s/-ffile-prefix-map=[^ ]* *//")"
} | tee "$results/machine.md"

echo "== Google Benchmark over the stand-in host"
cmake -S "$root" -B "$build/cmake" -DTICKGEN_TESTS=OFF >/dev/null
cmake --build "$build/cmake" -j "$(nproc)" --target tickgen_benchmark >/dev/null
gbench_args=(--benchmark_out="$results/gbench.json" --benchmark_out_format=json)
[ "$quick" = quick ] && gbench_args+=(--benchmark_filter='/(10|10000)$')
"$build/cmake/bin/tickgen_benchmark" "${gbench_args[@]}" | tee "$results/gbench.txt"

echo "== Octave modules"
(
  cd "$build/octave"
  octave --no-gui --norc -q --eval "addpath('$root/toolbox'); build_tickgen('$build/octave')"
  mkoctfile --mex "$root/bench/module_floor.cpp" -o module_floor.mex
  mkoctfile --mex "$root/bench/module_poll.cpp" -o module_poll.mex
)

echo "== Octave timings"
# Run from the module folder, so that its tickgen.mex comes first on the path.
cd "$build/octave"
octave --no-gui --norc -q "$root/bench/tickgen_bench.m" "$build/octave" "$results" $quick 2>&1 | tee "$results/octave.txt"

gnuplot -e "csv='$results/octave.csv'; png='$results/benchmarks.png'" "$root/bench/plot.gp"

echo "== peak memory at 10^7 events, one process each"
: > "$results/peak.txt"
for c in idle tickgen-constant vectorized-constant module-floor tickgen-transform vectorized-transform; do
  octave --no-gui --norc -q "$root/bench/tickgen_peak.m" "$build/octave" "$c" | tee -a "$results/peak.txt"
done
awk '
  $1 == "idle" { idle = $3; next }
  { name[++k] = $1; events[k] = $2; hwm[k] = $3 }
  END {
    print "| case | events | peak above idle (MB) | result (MB) | peak / result |"
    print "|---|---:|---:|---:|---:|"
    for (i = 1; i <= k; i++) {
      above = (hwm[i] - idle) * 1024 / 1e6; bytes = events[i] * 8 / 1e6
      printf "| %s | %d | %.1f | %.1f | %.2f |\n", name[i], events[i], above, bytes, above / bytes
    }
  }' "$results/peak.txt" | tee "$results/peak.md"

echo "== tickgen_trials against a loop of tickgen, in one Octave process"
(cd "$build/octave" && octave --no-gui --norc -q "$root/bench/tickgen_trials_bench.m" $quick) | tee "$results/trials.md"

echo "== tickgen_renewal against the module floor and vectorized Octave code"
(cd "$build/octave" && octave --no-gui --norc -q "$root/bench/renewal_bench.m" "$build/octave" $quick) |
  grep '^|' | tee "$results/renewal.md"

# Everything docs/benchmarks.md quotes, in one file.
{
  echo "### Machine"; echo; cat "$results/machine.md"; echo
  echo "### Octave: tickgen against the floor, the module floor and vectorized code"; echo
  cat "$results/octave.md"; echo
  echo "### Octave: the host's interface"; echo; cat "$results/interface.md"; echo
  echo "### Octave: peak memory"; echo; cat "$results/peak.md"; echo
  echo "### Octave: tickgen_trials"; cat "$results/trials.md"; echo
  echo "### Octave: tickgen_renewal"; echo; cat "$results/renewal.md"; echo
  echo "### Google Benchmark over the stand-in host"; echo; echo '```'
  grep -E '^(Benchmark|[A-Za-z]+/[0-9]+ )' "$results/gbench.txt"; echo '```'
} > "$results/report.md"

cp "$results/benchmarks.png" "$root/docs/benchmarks.png"
echo "results in $results; plot copied to docs/benchmarks.png"
