#!/usr/bin/env bash
# Memcheck over every call form of the command-line program and each module
# error it can reach, then over the module tests' argument table and run
# buffer failures (the forms the command line cannot build: wrong classes,
# shapes and argument counts), and over tickgen_trials', tickgen_renewal's
# and tickgen_correlated's tests.  Every run must show zero errors and zero
# definitely or indirectly lost blocks.
#
#   tests/valgrind.sh CLI [MODULE_TESTS]
set -u
cli=$1
module_tests=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 3000 gaps of 0.0025 where 500 events are expected: the store grows and the
# batch is refilled many times.  A short stream runs out inside the host.
awk 'BEGIN { for (i = 0; i < 6000; i++) print exp(-0.125) }' > "$work/steady"
echo 0.5 0.5 > "$work/short"
# A number outside (0, 1) in the first batch, past the numbers a run reads.
awk 'BEGIN { for (i = 0; i < 100; i++) print (i == 90 ? 1 : 0.5) }' > "$work/bad"
printf '5 50 300 20 -4 0 80\n' > "$work/rates"

# expected status | arguments (split on blanks)
cases=(
  "0|--seed 1 20 10"
  "0|--seed 1 0 5"
  "0|--seed 1 -3 5"
  "0|--uniforms $work/steady 50 10"
  "0|--seed 1 --dt 0.01 5 50 300 20"
  "0|--seed 1 --dt 0.01 --method approx 5 50 300 20"
  "0|--seed 1 --dt 0.01 --method transform 50 -80 300 20"
  "0|--seed 1 --dt 0.01 --method integ&fire 50 -80 300 20"
  "0|--uniforms $work/steady --dt 0.01 --method integ&fire 10 10 10 10 10 10 10 10 10 10 10 10"
  "0|--seed 1 --dt 0.001 --rates $work/rates"
  "0|--seed 1 --dt 0.1"
  "1|--seed 1 5 0"
  "1|--seed 1 5 -1"
  "1|--seed 1 5 nan"
  "1|--seed 1 5 inf"
  "1|--seed 1 inf 1"
  "1|--seed 1 nan 1"
  "1|--seed 1 1e10 1"
  "1|--seed 1 1e-46 1e300"
  "1|--seed 1 --dt 0 1 2"
  "1|--seed 1 --dt nan 1 2"
  "1|--seed 1 --dt inf 1 2"
  "1|--seed 1 --dt 1e308 1 2"
  "1|--seed 1 --dt 0.1 1 nan 3"
  "1|--seed 1 --dt 1 --method transform 3e9 3e9"
  "1|--seed 1 --dt 0.1 --method Approx 1 2"
  "1|--seed 1 --dt 0.1 --method integ 1 2"
  "1|--seed 1 --dt 0.1 --method integ&fires 1 2"
  "1|--seed 1 --dt 0.1 --method approx\  1 2"
  "1|--uniforms $work/short 50 10"
  "1|--uniforms $work/bad 2 1"
  "1|--uniforms $work/bad --dt 0.1 --method transform 5 5"
  "0|--seed 1 --dt 1 3e9 3e9"
  "0|--seed 1 1e300 1e-300"
  "0|--seed 1 --dt 1e-308 --method integ&fire 1e308 1e308"
)

runs=0 errors=0 leaks=0 failed=0
memcheck() {  # expected status, then the command
  local want=$1
  shift
  local log="$work/log.$runs"
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --log-file="$log" "$@" > /dev/null 2>&1
  local rc=$?
  runs=$((runs + 1))
  local e l
  e=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -1)
  l=$(sed -n 's/.*\(definitely\|indirectly\) lost: [0-9,]* bytes in \([0-9,]*\) blocks.*/\2/p' "$log" |
    tr -d , | awk '{ s += $1 } END { print s + 0 }')
  errors=$((errors + ${e:-1}))
  leaks=$((leaks + l))
  if [ "$rc" != "$want" ] || [ "${e:-1}" != 0 ] || [ "$l" != 0 ]; then
    failed=$((failed + 1))
    echo "FAILED (status $rc, expected $want): $*"
    cat "$log"
  fi
}

for c in "${cases[@]}"; do
  want=${c%%|*}
  # A trailing "\ " in a case keeps a blank inside one argument.
  IFS=$'\n' read -r -d '' -a argv < <(printf '%s' "${c#*|}" | sed 's/\\ /\x01/g' | tr ' ' '\n' | tr '\001' ' ') || true
  memcheck "$want" "$cli" "${argv[@]}"
done

if [ -n "$module_tests" ]; then
  memcheck 0 "$module_tests" --gtest_filter='Gateway.*:Run.*' --gtest_brief=1
  # tickgen_trials: its loop equivalences, seeds and errors (the bounded
  # requests' 10^5 trials are left to the native run).
  memcheck 0 "$module_tests" --gtest_filter='Trials.*:TrialsErrors.*:-Trials.RequestsServeManyTrialsAndStayBounded' \
    --gtest_brief=1
  # tickgen_renewal: every law's trains, its numbers outside (0, 1), its errors.
  memcheck 0 "$module_tests" --gtest_filter='Renewal.*:RenewalErrors.*' --gtest_brief=1
  # tickgen_correlated: each model against its reference, seeds and errors
  # (its many-batch cases are left to the native run).
  memcheck 0 "$module_tests" \
    --gtest_filter='Models/Correlated.*:Cases/CorrelatedErrors.*:CorrelatedSeeds.*:CorrelatedEmpty.*:CorrelatedArguments.*:-Models/Correlated.*/case6:Models/Correlated.*/case17' \
    --gtest_brief=1
fi

echo "valgrind: $runs runs, $errors errors, $leaks leaks"
[ "$failed" = 0 ]
