#!/usr/bin/env bash
# The module's files call each other in one direction only: no two source
# files of the core (or of the gateway) depend on each other, directly or
# through others, and nothing in generation/ includes a gateway header.
#
#   tests/layers.sh NM SOURCE_DIR OBJECT...
#
# An object depends on another when it uses a symbol the other defines.
# The edges of every pair go to tsort, which names any loop.
set -u
nm=$1 src=$2
shift 2
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

for obj in "$@"; do
  name=$(basename "$obj"); name=${name%.o}; name=${name%.obj}; name=${name%.cpp}
  "$nm" --defined-only "$obj" | awk -v f="$name" 'NF >= 3 && $2 ~ /^[TDBRW]$/ {print "D", f, $3}'
  "$nm" --undefined-only "$obj" | awk -v f="$name" '{print "U", f, $NF}'
done | awk '
  $1 == "D" { owner[$3] = $2; next }
  { use[NR] = $2 " " $3 }
  END {
    for (i in use) {
      split(use[i], p, " ")
      if ((p[2] in owner) && owner[p[2]] != p[1]) print p[1], owner[p[2]]
    }
  }' | sort -u > "$edges"

status=0
if ! loops=$(tsort "$edges" 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "FAIL: files that call each other in a loop:"
  echo "$loops"
  status=1
fi
if grep -n '#include "\(arguments\|options\)' "$src"/generation/*.h "$src"/generation/*.cpp; then
  echo "FAIL: generation/ includes a gateway header"
  status=1
fi
[ $status -eq 0 ] && { echo "$(wc -l < "$edges") dependencies between $# files, no loop:"; cat "$edges"; }
exit $status
