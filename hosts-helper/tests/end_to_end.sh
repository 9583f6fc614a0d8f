#!/bin/sh
# Runs inside a private mount namespace. Overlays /etc, /var and /run with the
# test's own folders and checks that they are in place before anything
# starts; then runs the built helper with its real paths and asks it through
# the real channel.
#
# Usage: end_to_end.sh HELPER SEALED_CLIENT UNSEALED_CLIENT SOCKET WORK
set -eu
helper=$1
client=$2
stranger=$3
socket=$4
work=$5
. "$(dirname "$0")/../../scripts/sandboxed/common.sh"

mount -t overlay overlay -o "lowerdir=/etc,upperdir=$work/etc-upper,workdir=$work/etc-work" /etc
mount --bind "$work/var" /var
mount --bind "$work/run" /run
for place in /etc /var /run; do
  if [ ! -e "$place/.tarnwick-test-marker" ]; then
    echo "$place is not the test's own" >&2
    exit 3
  fi
done

start_helper "$helper" "$work/helper.stderr" "$socket" || exit 4

{
  "$client" - apply dev "10.0.0.1 api.test"
  "$client" - apply dev "10.0.0.1 api.test"
  "$stranger" - flush
  "$client" - flush
} >"$work/answers"
cp /etc/hosts "$work/hosts-applied"
cp /var/db/tarnwick/helper.log "$work/helper-log"
"$client" - remove >>"$work/answers"
cp /etc/hosts "$work/hosts-restored"
if [ -e /var/db/tarnwick ]; then echo "the store is still there" >>"$work/answers"; fi

stop_helper
