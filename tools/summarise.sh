#!/usr/bin/env bash
# Prints the reliability figures of the last test runs (failure points
# survived, fuzz executions, memcheck errors and leaks), then the tests
# passed and failed over all the given build folders.
#   tools/summarise.sh BUILD [MORE_BUILDS...]
passed=0
failed=0
for dir in "$@"; do
  log="$dir/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || continue
  grep -hoE '^(failure points|fuzz|valgrind): .*' "$log" | sed "s|^|$dir: |"
  passed=$((passed + $(grep -c '^Test Passed\.' "$log")))
  failed=$((failed + $(grep -c '^Test Failed\.' "$log")))
done
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
