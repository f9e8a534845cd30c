#!/usr/bin/env bash
# Ctrl-C during a long call of tickgen, in an octave-cli of its own that
# reads its commands from a pipe (as a terminal session would, each
# statement in turn).  For a constant rate and for "transform", a call of
# about 6e7 events, and for tickgen_trials an ensemble of 2e6 short trials
# (4e7 events, flat; no trial alone would poll the host), is sent SIGINT
# once the call is known to be running: the suite's rand (use_rand), in
# front of the host's, prints a line when it has handed the module its
# first batch, and the signal follows that line.  What is left of the call
# then, the module's loop over every event, takes many times longer than
# the step from that line to the signal, on a fast machine or a loaded one.
# The call must end with t unassigned and the process must go on; and
# afterwards the same call must still fit under the address-space limit,
# which leaves room for one call's store and batch, not for one that was
# leaked.
#
# Should the call still end before the signal (a machine stalled between
# the line and the signal), that attempt is a failed set-up, not a result,
# and is made again.  Octave is never signalled while idle at its prompt:
# a signal there, while it reads the pipe, can end it ("fatal flex scanner
# internal error").  So the line after each call prints its outcome and
# then waits, interruptibly, until this script has read it; a signal that
# comes too late for the call lands in that wait.
#
#   interrupt.sh OCTAVE_CLI SUITE_DIR MODULE_DIR
set -u
octave=$1 suite=$2 module=$3
n=60000000
attempts=5

# One thread for Octave's linear algebra library: otherwise it reserves a
# buffer per core, about 2 GB of address space on 15 cores.
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
run=("$octave" --no-history --no-init-file --quiet --path "$suite" --path "$module")
base_kb=$("${run[@]}" --eval "disp(sscanf(regexp(fileread('/proc/self/status'), 'VmSize:\s*(\d+)', 'tokens', 'once'){1}, '%d'))")
# A call holds its store and rand's batch, 8n bytes each, at its peak.
limit_kb=$((base_kb + 3 * 8 * n / 1024))
echo "Octave's own address space ${base_kb} kB; limit ${limit_kb} kB"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ack=$scratch/ack  # outside the folder on the path, which Octave caches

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

# The probe: the suite's rand, put in front of the host's for each attempt,
# passes the first request on to the host's rand, takes itself away again
# (the module's later batches come from the host's rand directly, so the
# signal finds the module's own loop, not the suite's code), and prints
# "drawn" as it hands the batch over.
mkdir "$scratch/probe"
cat > "$scratch/probe/interrupt_probe.m" <<'EOF'
function u = interrupt_probe(varargin)
  u = builtin('rand', varargin{:});
  use_rand('off');
  fprintf('drawn\n'); fflush(stdout);
end
EOF
cat >&"$in" <<EOF
addpath('$scratch/probe');
ack = '$ack';
fprintf('ready\n'); fflush(stdout);
EOF
expect ready || exit 1

forms=("{$n, 1}" "{($n / 6) * ones(1, 6), 1, 'transform'}" "{2e6, 20, 1}")
names=("constant rate" "transform" "tickgen_trials")
calls=("x = tickgen(c{:})" "x = tickgen(c{:})" "[x, k] = tickgen_trials(c{:})")
for i in 0 1 2; do
  name=${names[$i]}
  call=${calls[$i]}
  echo "c = ${forms[$i]};" >&"$in"
  interrupted=0
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    cat >&"$in" <<EOF
use_rand('reply', @interrupt_probe); ${call/x/t};
fprintf('ended %.6f %d\n', time(), exist('t')); fflush(stdout); clear t k; while ~exist(ack, 'file'), pause(0.01); end; pause(0.05); delete(ack); fprintf('resumed\\n'); fflush(stdout);
EOF
    expect drawn || break 2
    sent=$(now)
    kill -INT "$child_PID"
    expect ended || break 2
    read -r _ ended assigned <<< "$line"
    touch "$ack"
    expect resumed || break 2
    if [ "$assigned" != 0 ]; then
      echo "$name: attempt $attempt: the call ended before the signal; again"
      continue
    fi
    interrupted=1
    echo "$name: SIGINT after the first batch, the call ended $(calc "$ended - $sent") s later"
    break
  done
  kill -0 "$child_PID" 2>/dev/null || { fail "$name: Octave did not survive the interrupt"; break; }
  [ "$interrupted" = 1 ] || fail "$name: in $attempts attempts the call always ended before the signal"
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
