#!/bin/sh
# Runs on a virtual display with a window manager (scripts/virtual-display):
# for each window named, starts a preview of the built application, waits
# until it says where its window stands, closes that window with the window
# manager's close, and writes "WINDOW STATUS" into OUT/statuses with the
# program's exit status ("WINDOW stuck" first when it had to be ended).
#
# Usage: preview_close.sh PROGRAM HOME OUT WINDOW...
set -eu
program=$1
home=$2
out=$3
shift 3

[ -n "${DISPLAY:-}" ] || { echo "no display" >&2; exit 70; }

until_true() {
  tries=$(($1 * 20))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

for window in "$@"; do
  HOME="$home" QT_QPA_PLATFORM=xcb "$program" --preview "$window" light \
    >"$out/$window.out" 2>"$out/$window.err" &
  preview=$!
  if ! until_true 20 grep -q '^preview-rect:' "$out/$window.out"; then
    kill "$preview" 2>/dev/null || true
    echo "$window never said where it stands" >&2
    exit 71
  fi
  shown=$(xdotool search --onlyvisible --pid "$preview" | head -n 1)
  xdotool windowactivate --sync "$shown" key alt+F4 || true
  # A preview still running after ten seconds is ended from outside.
  (sleep 10 && kill "$preview" 2>/dev/null && echo "$window stuck" >>"$out/statuses") &
  watchdog=$!
  status=0
  wait "$preview" || status=$?
  kill "$watchdog" 2>/dev/null || true
  echo "$window $status" >>"$out/statuses"
done
