#!/bin/sh
# Runs inside scripts/sandbox: starts the built helper with its real paths,
# runs one attack of an unprivileged user against it, and then the genuine
# tool. Every step's results go to OUT; the test reads them.
#
# Usage: attack.sh SCENARIO PROGRAMS TOOLS WORK
#   PROGRAMS  the bundle's Contents/MacOS folder
#   TOOLS     the attack programs (intruder, old_kernel)
#   WORK      holds home/ (a sets file with the set Dev), attacker/ (the
#             attacker's own files) and out/
set -eu
scenario=$1
programs=$2
tools=$3
work=$4
out=$work/out
socket=/run/com.example.Tarnwick.helper.sock
tool=$programs/tarnwick-cli

for place in /etc /var /run; do
  if [ -z "${TARNWICK_SANDBOX:-}" ] || [ ! -e "$place/$TARNWICK_SANDBOX" ]; then
    echo "$place is not the sandbox's own" >&2
    exit 70
  fi
done

# Runs a command as the unprivileged account, with the test's home; the
# command keeps the process number it is started with.
nobody="setpriv --reuid=65534 --regid=65534 --clear-groups -- env HOME=$work/home"

# Waits, at most about a minute, until the command succeeds.
wait_for() {
  waited=0
  until "$@"; do
    waited=$((waited + 1))
    if [ "$waited" -gt 6000 ]; then
      echo "gave up waiting for: $*" >&2
      return 1
    fi
    sleep 0.01
  done
}

process_state() {
  sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status"
}
is_stopped() { [ "$(process_state "$1")" = "T" ]; }
runs_program() { [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$2" ]; }
has_line() { grep -q "$2" "$1" 2>/dev/null; }
# Ended, whether or not the shell has collected it yet.
is_gone() { [ "$(process_state "$1" 2>/dev/null)" = Z ] || ! kill -0 "$1" 2>/dev/null; }
# Blocked in recvfrom (45 on x86-64): the tool waits for its go-ahead.
waits_to_receive() { [ "$(cut -d' ' -f1 "/proc/$1/syscall" 2>/dev/null)" = 45 ]; }

becomes_the_tool_or_ends() { runs_program "$1" "$tool" || is_gone "$1"; }

# Nothing in the folder has changed for three seconds: its files' digests
# are then kept by a connection from one message to the next.
settled() { [ -z "$(find "$1" -newerct '3 seconds ago' -print -quit)" ]; }
backups() {
  set -- /var/db/tarnwick/backups/hosts-*
  if [ -e "$1" ]; then echo $#; else echo 0; fi
}
refusals_of_altered() {
  found=$(grep -c 'refused to serve: NotOurProgram(-68007)' /var/db/tarnwick/helper.log 2>/dev/null) || true
  echo "${found:-0}"
}

# The octet at OFFSET of FILE, changed in place to another, as the attacker.
alter_octet() {
  $nobody sh -c '
    octet=$(dd if="$1" bs=1 skip="$2" count=1 2>/dev/null | od -An -tu1 | tr -d " ")
    printf "\\$(printf %03o $(((octet + 1) % 256)))" | dd of="$1" bs=1 seek="$2" count=1 conv=notrunc 2>/dev/null
  ' alter "$1" "$2"
}

# One try of the tool from the attacker's copy of our bundle: its apply is
# checked and served, and once the helper is writing (it kept a backup), the
# tool is held still, a sealed file of the copy is altered, and the tool goes
# on to its next message on the same connection. The try counts when that
# message was checked after the change; otherwise (the tool was too late to
# hold) the file is put back as sealed for another try.
alter_between_messages() {
  copy=$work/attacker/copy.app
  altered=$copy/Contents/MacOS/Tarnwick
  wait_for settled "$copy" || exit 1
  # The set is off again, so that the apply writes.
  cp "$work/large-hosts" /etc/hosts
  before=$(backups)
  refused_before=$(refusals_of_altered)
  rm -f "$out/copy.out"
  $nobody "$copy/Contents/MacOS/tarnwick-cli" on Dev >"$out/copy.out" 2>"$out/copy.err" &
  copied_tool=$!
  # Spun with the shell's own builtins, so that the tool is held within
  # moments of the backup; a tool that has already said its outcome is late.
  while :; do
    set -- /var/db/tarnwick/backups/hosts-*
    if [ -e "$1" ] && [ $# -gt "$before" ]; then break; fi
    if [ -s "$out/copy.out" ]; then break; fi
  done
  kill -STOP "$copied_tool"
  stopped_or_ended() { is_stopped "$copied_tool" || is_gone "$copied_tool"; }
  wait_for stopped_or_ended || exit 1
  if is_gone "$copied_tool"; then
    wait "$copied_tool" || true
    return 1
  fi
  $nobody cp "$altered" "$work/attacker/sealed-copy"
  alter_octet "$altered" 4096
  kill -CONT "$copied_tool"
  code=0
  wait "$copied_tool" || code=$?
  echo "$code" >"$out/copy.code"
  if [ "$(refusals_of_altered)" -gt "$refused_before" ]; then return 0; fi
  $nobody cp "$work/attacker/sealed-copy" "$altered"
  return 1
}

# One try of the intruder that asks and then becomes the genuine tool, with
# the helper held still from before the ask until the tool runs. The helper
# closes a connection that stays idle for its idle timeout; on a busy machine
# that can pass between the go-ahead and the helper being held still, and
# then the intruder cannot ask (its exit status 7) and the try does not
# count. On success the intruder runs the tool with the go pipe open on 3.
ask_then_become_the_tool() {
  $nobody "$tools/intruder" exec "$socket" "$tool" help <"$work/go" >"$out/exec.out" 2>"$out/exec.err" &
  intruder=$!
  exec 3>"$work/go"
  # Called as a condition, where set -e does not hold.
  wait_for has_line "$out/exec.out" ready || exit 1
  kill -STOP "$helper"
  wait_for is_stopped "$helper" || exit 1
  echo go >&3
  wait_for becomes_the_tool_or_ends "$intruder" || exit 1
  kill -CONT "$helper"
  if runs_program "$intruder" "$tool"; then return 0; fi
  ended=0
  wait "$intruder" || ended=$?
  exec 3>&-
  if [ "$ended" -ne 7 ]; then
    echo "the intruder ended with $ended before it became the tool" >&2
    exit 1
  fi
  return 1
}

case $scenario in
  old-kernel*) "$tools/old_kernel" "$programs/TarnwickHelper" 2>"$out/helper.stderr" & ;;
  *) "$programs/TarnwickHelper" 2>"$out/helper.stderr" & ;;
esac
helper=$!
wait_for test -S "$socket"

# step NAME COMMAND...: the command's output, errors and exit status.
step() {
  name=$1
  shift
  code=0
  "$@" >"$out/$name.out" 2>"$out/$name.err" || code=$?
  echo "$code" >"$out/$name.code"
}

case $scenario in
  crash)
    # The genuine tool, with a sets file whose refusal outgrows one answer.
    HOME_BIG=$work/home-big
    step big $nobody HOME="$HOME_BIG" "$tool" on Big
    ;;
  connections)
    $nobody "$tools/intruder" hold "$socket" 64 idle >"$out/idle.out" &
    idle=$!
    wait_for has_line "$out/idle.out" admitted
    $nobody "$tools/intruder" hold "$socket" 64 stall >"$out/stall.out" &
    stall=$!
    wait_for has_line "$out/stall.out" admitted
    # While one user holds every slot it may, another user is served.
    step other-user env HOME="$work/home" "$tool" on Dev
    wait_for is_gone "$idle"
    wait_for is_gone "$stall"
    ;;
  amplification)
    step self-sealed $nobody "$work/attacker/self-sealed.app/Contents/MacOS/tarnwick-cli" on Dev
    step grown $nobody "$work/attacker/grown.app/Contents/MacOS/tarnwick-cli" on Dev
    step frames $nobody "$tools/intruder" frames "$socket" 60
    grep '^VmHWM:' "/proc/$helper/status" >"$out/helper-peak"
    ;;
  flood)
    started=$(date +%s)
    step flood $nobody "$tools/intruder" flood "$socket" 2000
    # A refusal once the throttle has let time pass says how many were left out.
    sleep 1.1
    step after $nobody "$tools/intruder" flood "$socket" 1
    echo $(($(date +%s) - started)) >"$out/seconds"
    ;;
  inside)
    # Asks before the helper has even accepted it.
    kill -STOP "$helper"
    wait_for is_stopped "$helper"
    $nobody "$tools/intruder" early "$socket" >"$out/early.out" &
    early=$!
    wait_for has_line "$out/early.out" sent
    kill -CONT "$helper"
    wait "$early"
    # Asks, then becomes the genuine tool before the helper reads the ask: the
    # helper is held still until the new program runs.
    mkfifo "$work/go"
    tries=0
    until ask_then_become_the_tool; do
      tries=$((tries + 1))
      if [ "$tries" -ge 5 ]; then
        echo "the helper closed every idle connection before it was held still" >&2
        exit 1
      fi
    done
    # The tool it became blocks on its output; the answer, if any, went to
    # the helper's journal.
    wait_for has_line /var/db/tarnwick/helper.log 'refused to serve: NoSuchCode'
    kill "$intruder"
    exec 3>&-
    step preload $nobody env LD_PRELOAD="$work/attacker/libinjected.so" ASAN_OPTIONS=verify_asan_link_order=0 \
      "$tool" on Dev
    step traced $nobody env ASAN_OPTIONS=detect_leaks=0 "$tools/intruder" trace "$tool" on Dev
    ;;
  hidden)
    # The genuine tool with a library that hides its code behind a root
    # file's name; then the genuine tool alone, again and again.
    step hidden $nobody env LD_PRELOAD="$work/attacker/libhidden.so" ASAN_OPTIONS=verify_asan_link_order=0 \
      "$tool" on Dev
    cp /etc/hosts "$out/hosts-after-hidden"
    refused=0
    for round in $(seq 1 20); do
      for word in on off; do
        $nobody "$tool" "$word" Dev >/dev/null 2>>"$out/rounds.err" || refused=$((refused + 1))
      done
    done
    echo "$refused" >"$out/rounds-refused"
    ;;
  old-kernel)
    # A connector asks and dies before the helper accepts; the genuine tool
    # then takes its process number.
    kill -STOP "$helper"
    wait_for is_stopped "$helper"
    $nobody "$tools/intruder" early-and-die "$socket" &
    connector=$!
    wait "$connector" || true
    echo $((connector - 1)) >/proc/sys/kernel/ns_last_pid
    $nobody "$tool" on Dev >"$out/reused.out" 2>"$out/reused.err" &
    reused=$!
    echo "$connector $reused" >"$out/pids"
    # Both connections wait in the listener's queue, the dead one first.
    wait_for waits_to_receive "$reused"
    kill -CONT "$helper"
    code=0
    wait "$reused" || code=$?
    echo "$code" >"$out/reused.code"
    ;;
  churn)
    # Two users keep their share of the slots each, closing and opening
    # connections as fast as they can; a third user, and each of the two,
    # ask through the genuine tool meanwhile.
    as_second="setpriv --reuid=65533 --regid=65533 --clear-groups -- env HOME=$work/home"
    as_third="setpriv --reuid=65532 --regid=65532 --clear-groups -- env HOME=$work/home"
    $nobody "$tools/intruder" churn "$socket" 32 >"$out/churn-first.out" &
    first=$!
    $as_second "$tools/intruder" churn "$socket" 32 >"$out/churn-second.out" &
    second=$!
    wait_for has_line "$out/churn-first.out" full
    wait_for has_line "$out/churn-second.out" full
    for round in 1 2 3 4 5 6 7 8 9 10; do
      step "third-$round" $as_third "$tool" on Dev
    done
    step first-user $nobody "$tool" on Dev
    step second-user $as_second "$tool" on Dev
    kill "$first" "$second"
    wait "$first" "$second" || true
    ;;
  replaced)
    # A large hosts file, so that writing it gives the attacker time.
    awk 'BEGIN {
      print "127.0.0.1 localhost"
      for (i = 1; i < 1000000; i++)
        printf "172.%d.%d.%d machine-%d.internal.test\n", int(i / 65536) % 256, int(i / 256) % 256, i % 256, i
    }' >"$work/large-hosts"
    tries=0
    until alter_between_messages; do
      tries=$((tries + 1))
      if [ "$tries" -ge 5 ]; then
        echo "no message after the change was refused in $tries tries" >&2
        exit 1
      fi
    done
    cp /etc/hosts "$out/hosts-after-copy"
    ;;
  namespace | old-kernel-namespace)
    # The genuine tool, started by an attacker who is root of a user and a
    # process namespace of its own, connects while the helper is held still;
    # the attacker stops it and speaks on its connection once the helper
    # goes on.
    for mode in plain forged; do
      kill -STOP "$helper"
      wait_for is_stopped "$helper"
      $nobody "$tools/intruder" namespace "$socket" "$mode" "$tool" on Dev >"$out/$mode.out" 2>"$out/$mode.err" &
      attacker=$!
      stopped_or_gone() { has_line "$out/$mode.out" stopped || is_gone "$attacker"; }
      wait_for stopped_or_gone
      kill -CONT "$helper"
      code=0
      wait "$attacker" || code=$?
      echo "$code" >"$out/$mode.code"
      cp /etc/hosts "$out/hosts-after-$mode"
    done
    ;;
  *)
    echo "no scenario $scenario" >&2
    exit 2
    ;;
esac

if kill -0 "$helper" 2>/dev/null; then echo alive >"$out/helper-alive"; fi
cp /etc/hosts "$out/hosts-after-attack"
step genuine $nobody "$tool" on Dev
cp /etc/hosts "$out/hosts-after-genuine"

# The journal is whole once the helper has stopped.
kill "$helper"
wait "$helper" || true
if [ -e /var/db/tarnwick/helper.log ]; then cp /var/db/tarnwick/helper.log "$out/helper.log"; fi
