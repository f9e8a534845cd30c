#!/usr/bin/env bash
# Ctrl-C during a long call of tickgen, in an octave-cli of its own that
# reads its commands from a pipe (as a terminal session would, each
# statement in turn).  For a constant rate and for "transform", a call of
# about 6e7 events, and for tickgen_trials an ensemble of 2e6 short trials
# (4e7 events, flat; no trial alone would poll the host), is first timed
# uninterrupted; the same call is then sent SIGINT halfway, about a second
# in.  It must end within a second of the
# signal with t unassigned, the process must go on, and afterwards the same
# call must still fit under the address-space limit: the limit leaves room
# for one call's store and batch, not for one that was leaked.
#
#   interrupt.sh OCTAVE_CLI SUITE_DIR MODULE_DIR
set -u
octave=$1 suite=$2 module=$3
n=60000000

# One thread for Octave's linear algebra library: otherwise it reserves a
# buffer per core, about 2 GB of address space on 15 cores.
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
run=("$octave" --no-history --no-init-file --quiet --path "$suite" --path "$module")
base_kb=$("${run[@]}" --eval "disp(sscanf(regexp(fileread('/proc/self/status'), 'VmSize:\s*(\d+)', 'tokens', 'once'){1}, '%d'))")
# A call holds its store and rand's batch, 8n bytes each, at its peak.
limit_kb=$((base_kb + 3 * 8 * n / 1024))
echo "Octave's own address space ${base_kb} kB; limit ${limit_kb} kB"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

coproc child { ulimit -v "$limit_kb" && exec "${run[@]}" 2>&1; }
out=${child[0]} in=${child[1]}

# The next line of the child's output that starts with $1, into $line.
expect() {
  while read -t 120 -r line <&"$out"; do
    case $line in "$1"*) return 0 ;; *) echo "  octave: $line" ;; esac
  done
  fail "no '$1' line from Octave"
  return 1
}

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }

forms=("{$n, 1}" "{($n / 6) * ones(1, 6), 1, 'transform'}" "{2e6, 20, 1}")
names=("constant rate" "transform" "tickgen_trials")
calls=("x = tickgen(c{:})" "x = tickgen(c{:})" "[x, k] = tickgen_trials(c{:})")
for i in 0 1 2; do
  name=${names[$i]}
  call=${calls[$i]}
  cat >&"$in" <<EOF
c = ${forms[$i]};
tic; ${call}; d = toc; fprintf('duration %.3f %d\n', d, numel(x)); fflush(stdout); clear x k
fprintf('calling\n'); fflush(stdout); ${call/x/t};
fprintf('ended %.6f %d\n', time(), exist('t')); fflush(stdout); clear t k
EOF
  expect duration || break
  read -r _ d events <<< "$line"
  echo "$name: $events events uninterrupted in $d s"
  expect calling || break
  sleep "$(calc "$d / 2")"
  sent=$(now)
  kill -INT "$child_PID"
  expect ended || break
  read -r _ ended assigned <<< "$line"
  latency=$(calc "$ended - $sent")
  echo "$name: SIGINT after $(calc "$d / 2") s, the call ended $latency s later"
  kill -0 "$child_PID" 2>/dev/null || fail "$name: Octave did not survive the interrupt"
  [ "$assigned" = 0 ] || fail "$name: t was assigned: the call was not interrupted"
  [ "$(calc "$latency < 1")" = 1 ] || fail "$name: the call ended $latency s after the signal"
done

# The interrupted calls released their memory: the last one fits again.
cat >&"$in" <<EOF
${call}; fprintf('again %d\n', numel(x) > 0); fflush(stdout); clear x k
exit(0)
EOF
if expect again; then
  [ "$line" = "again 1" ] || fail "the call after the interrupts: $line"
fi
exec {in}>&-
wait "$child_PID"
rc=$?
[ "$rc" = 0 ] || fail "Octave exited with status $rc"
[ "$failed" = 0 ] && echo "interrupt: every check passed"
exit "$failed"
