#!/bin/sh
# Runs inside scripts/sandbox: starts the built helper with its real paths,
# then runs the built tool, one command a step, and keeps what each step
# printed, its exit status and the hosts file after it.
#
# Usage: end_to_end.sh PROGRAMS LOOSE_TOOL HOME HOME_WITH_DEV_ON OUT
#   PROGRAMS          the bundle's Contents/MacOS folder
#   LOOSE_TOOL        a copy of the tool taken out of the bundle
#   HOME              a home whose sets file has Dev off and Staging on
#   HOME_WITH_DEV_ON  the same sets with Dev recorded on
#   OUT               where every step's results go
set -eu
programs=$1
loose=$2
home=$3
home_dev_on=$4
out=$5

for place in /etc /var /run; do
  if [ -z "${TARNWICK_SANDBOX:-}" ] || [ ! -e "$place/$TARNWICK_SANDBOX" ]; then
    echo "$place is not the sandbox's own" >&2
    exit 70
  fi
done
cp /etc/hosts "$out/hosts-before"

"$programs/TarnwickHelper" 2>"$out/helper.stderr" &
helper_pid=$!
socket=/run/com.example.Tarnwick.helper.sock
waited=0
while [ ! -S "$socket" ]; do
  waited=$((waited + 1))
  if [ "$waited" -gt 500 ]; then
    echo "the helper never listened" >&2
    kill "$helper_pid" 2>/dev/null || true
    exit 71
  fi
  sleep 0.01
done

# step NAME HOME PROGRAM ARGUMENTS...
step() {
  name=$1
  step_home=$2
  shift 2
  code=0
  HOME="$step_home" "$@" >"$out/$name.out" 2>"$out/$name.err" || code=$?
  echo "$code" >"$out/$name.code"
  cp /etc/hosts "$out/$name.hosts"
}

step status-before "$home" "$programs/tarnwick-cli" status
step on "$home" "$programs/tarnwick-cli" on Dev
step status-on "$home" "$programs/tarnwick-cli" status
step toggle "$home" "$programs/tarnwick-cli" toggle Dev db.example.test
step off "$home_dev_on" "$programs/tarnwick-cli" off Dev
step loose "$home" "$loose" toggle Staging

# The journal is whole once the helper has stopped.
kill "$helper_pid"
wait "$helper_pid" || true
cp /var/db/tarnwick/helper.log "$out/helper.log"
