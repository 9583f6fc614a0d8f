#!/bin/sh
# Runs on a virtual display with a window manager (scripts/virtual-display):
# for each window named, starts a preview of the built application, waits
# until it says where its window stands, closes that window with the window
# manager's close, and writes "WINDOW STATUS" into OUT/statuses with the
# program's exit status; 124 when it was still running a minute on (a
# loaded machine may take many seconds to start it and to place its window).
#
# Usage: preview_close.sh PROGRAM HOME OUT WINDOW...
#   WINDOW  "editor" or "settings", found by the window's title
set -eu
program=$1
home=$2
out=$3
shift 3

. "$(dirname "$0")/../display/on_display.sh"
require_display

for window in "$@"; do
  HOME="$home" QT_QPA_PLATFORM=xcb timeout 60 "$program" --preview "$window" light \
    >"$out/$window.out" 2>"$out/$window.err" &
  preview=$!
  if ! until_true 50 grep -q '^preview-rect:' "$out/$window.out"; then
    kill "$preview" 2>/dev/null || true
    echo "$window never said where it stands" >&2
    exit 71
  fi
  case $window in
    editor) title="tarnwick sets" ;;
    *) title="tarnwick $window" ;;
  esac
  shown=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
  [ -n "$shown" ] || { echo "no window of the $window preview" >&2; exit 71; }
  # The window manager may not have made it the active window yet: asked
  # again until the window is gone.
  for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$shown" key alt+F4 || true
    until_true 2 sh -c "! xdotool search --onlyvisible --name '^$title\$'" && break
  done
  status=0
  wait "$preview" || status=$?
  echo "$window $status" >>"$out/statuses"
done
