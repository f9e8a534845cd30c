#!/usr/bin/env bash
# Runs test_netcellfun against a server of Octave's parallel package that
# this script starts on this machine and always stops again:
#
#   bash tests/parallel/loopback.sh <octave-cli> [octave options...]
#
# The options are those of the Octave suite (--path to the modules, to
# tests/octave and to this folder).  The server runs without authentication
# (--no-auth) and listens on every interface of its network, on fixed
# ports (12501, 12502).  So it runs in network, host-name and process
# namespaces of its own: only the loopback interface is there, concurrent
# runs cannot meet on those ports, its pid file and logs, named after the
# host, are this run's alone, and when the run ends every process the
# server started ends with it.  That takes root; octave-pserver itself
# refuses to run as root, so the server runs as the system user
# tickgen-pserver, made here when it does not exist.
#
# Exits 77 (skipped) when this cannot be done; under CI (CI=true) that is a
# failure.
set -u
user=tickgen-pserver
prefix=tickgen-loopback-

skip() {
  if [ "${CI:-}" = true ]; then
    echo "The Octave loopback cluster test cannot run: $1" >&2
    exit 1
  fi
  echo "Skipping the Octave loopback cluster test: $1"
  exit 77
}

# A package of the parallel suite is missing: tools/deps.sh says which and
# how to install it, and fails under CI.
missing() {
  bash "$(dirname "$0")/../../tools/deps.sh" --skip parallel || exit 1
  exit 77
}

if [ -z "${TICKGEN_LOOPBACK_HOST:-}" ]; then
  server=$(dpkg -L octave-parallel 2>/dev/null | grep '/octave-pserver$' | head -n 1)
  [ -n "$server" ] || server=$(command -v octave-pserver)
  [ -x "$server" ] || missing
  [ "$(id -u)" = 0 ] || skip "it needs root, to give the unauthenticated server namespaces of its own"
  if ! getent passwd "$user" >/dev/null; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell "$(command -v nologin)" "$user" \
      || skip "could not create the system user $user"
  fi
  command -v ip >/dev/null || missing
  unshare --net --uts --pid --fork --kill-child true 2>/dev/null \
    || skip "unshare cannot make network, host-name and process namespaces here"
  octave=$(command -v "$1") || skip "no Octave at $1"
  shift
  # exec: the host name's pid is unshare's, which lives as long as the run.
  # --kill-child: when unshare is killed, the namespaces' first process and
  # with it every process in them ends.  /proc stays this machine's, where
  # other runs' pids can be looked up.
  TICKGEN_LOOPBACK_HOST="$prefix$$" TICKGEN_PSERVER="$server" TICKGEN_OCTAVE="$octave" \
    exec unshare --net --uts --pid --fork --kill-child bash "$0" "$@"
fi

# Inside the namespaces.
host=$TICKGEN_LOOPBACK_HOST
ip link set lo up || exit 1
hostname "$host" || exit 1
umask 022
pidfile=
work=
status=1

stop() {
  if [ -s "$pidfile" ]; then
    pid=$(cat "$pidfile")
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
  fi
  [ -n "$pidfile" ] || return
  logs="$(dirname "$pidfile")/octave_error-$host"
  if [ "$status" != 0 ]; then
    for f in "$logs"*.log; do
      [ -s "$f" ] && { echo "== the server's log $f"; cat "$f"; }
    done
  fi
  rm -rf "$pidfile" "$logs"*.log "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

# The server forks into the background once it listens, and prints the
# name of its pid file, .octave-<host name>.pid in the system's temporary
# folder, where it also writes its logs.  Its current and home folder is
# that folder too, one its user can use.
started=$(cd "$(dirname "$(mktemp -u)")" && runuser -u "$user" -- env HOME="$PWD" "$TICKGEN_PSERVER" \
            --octave-binary "$TICKGEN_OCTAVE" --no-auth) || { echo "octave-pserver did not start" >&2; exit 1; }
pidfile=$(printf '%s\n' "$started" | grep -m 1 "/\.octave-$host\.pid\$")
[ -n "$pidfile" ] || { echo "octave-pserver named no pid file: $started" >&2; exit 1; }
for _ in $(seq 100); do
  [ -s "$pidfile" ] && break
  sleep 0.1
done
[ -s "$pidfile" ] || { echo "octave-pserver wrote no pid file $pidfile" >&2; exit 1; }
tmp=$(dirname "$pidfile")

# A run that was killed (a CTest timeout) leaves its files behind; their
# names hold the pid of its unshare, gone from /proc once the run is over.
for f in "$tmp/.octave-$prefix"* "$tmp/octave_error-$prefix"* "$tmp/$prefix"*; do
  [ -e "$f" ] || continue
  pid=${f#*"$prefix"}
  pid=${pid%%[!0-9]*}
  [ -n "$pid" ] && [ ! -e "/proc/$pid" ] && rm -rf "$f"
done

# The folder the server reads tickgen_trials and tickgen from.
work="$tmp/$host"
mkdir -m 755 "$work" || exit 1

# In the background, so that a signal to this script is handled at once
# (bash runs traps only between commands, and wait is interrupted).
TICKGEN_LOOPBACK_DIR="$work" timeout -k 5 150 "$TICKGEN_OCTAVE" "$@" \
  --eval "exit(run_parallel('test_netcellfun'))" &
wait $!
status=$?
exit "$status"
