#!/bin/sh
# Runs inside scripts/sandbox: starts the built helper with its real paths,
# then runs the built tool, one command a step, and keeps what each step
# printed, its exit status and the hosts file after it.
#
# Usage: end_to_end.sh PROGRAMS LOOSE_TOOL HOME HOME_WITH_DEV_ON HOME_UNREADABLE OUT
#   PROGRAMS          the bundle's Contents/MacOS folder
#   LOOSE_TOOL        a copy of the tool taken out of the bundle
#   HOME              a home whose sets file has Dev off and Staging on
#   HOME_WITH_DEV_ON  the same sets with Dev recorded on
#   HOME_UNREADABLE   a home whose sets file the tool refuses
#   OUT               where every step's results go
set -eu
programs=$1
loose=$2
home=$3
home_dev_on=$4
home_unreadable=$5
out=$6
. "$(dirname "$0")/../../../scripts/sandboxed/common.sh"

require_sandbox end_to_end.sh
cp /etc/hosts "$out/hosts-before"
start_helper "$programs/TarnwickHelper" "$out/helper.stderr" || exit 71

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
# Runs that ask the helper nothing, made while it is held still, so that each
# tool has ended before the helper looks at the connections it opened.
kill -STOP "$helper_pid"
step unreadable "$home_unreadable" "$programs/tarnwick-cli" on Dev
step already "$home" "$programs/tarnwick-cli" on Staging
# And a caller that sent a message (an empty frame) before it ended.
perl -MIO::Socket::UNIX -e 'print { IO::Socket::UNIX->new(Peer => $ARGV[0]) or die } "\xFE\0\0\0\0\1"' \
  "$helper_socket"
kill -CONT "$helper_pid"
step on "$home" "$programs/tarnwick-cli" on Dev
step status-on "$home" "$programs/tarnwick-cli" status
step toggle "$home" "$programs/tarnwick-cli" toggle Dev db.example.test
step off "$home_dev_on" "$programs/tarnwick-cli" off Dev
step loose "$home" "$loose" toggle Staging

# The journal is whole once the helper has stopped.
stop_helper
cp /var/db/tarnwick/helper.log "$out/helper.log"
