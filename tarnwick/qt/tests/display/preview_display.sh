#!/bin/sh
# Runs on a virtual display with a window manager (scripts/virtual-display):
# starts the application's previews one after another, in one look, with
# sample sets or with the person's own ("mine"), and clicks over every window they show with the real pointer: a grid of clicks
# that meets every switch, button and row, the panel's pin, its Editor and
# Settings buttons, the windows they open, and Quit at the end. Keeps, for
# each run, its exit status, its standard error, a screenshot of each
# window and a list of every file under the home with its digest, taken
# before and after.
#
# Usage: preview_display.sh PROGRAM TOOLS LOOK WHOSE HOME OUT
#   PROGRAM  the application
#   TOOLS    the folder of the test's X tool and screenshot programs
#   LOOK     light or dark
#   WHOSE    sample or mine
#   HOME     a home whose sets file has Dev (two lines) and Staging (one)
#   OUT      where everything goes
set -eu
program=$1
tools=$2
look=$3
whose=$4
home=$5
out=$6

. "$(dirname "$0")/on_display.sh"

require_display

# Every file under the home but the toolkit's own caches, with its digest.
files() {
  (cd "$home" && find . -path ./.cache -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# Clicks a grid over a window's content: every STEP_X across, every STEP_Y
# down, between the two heights given from the top.
grid() {
  window=$1 top=$2 bottom_gap=$3 step_x=$4 step_y=$5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  words=""
  y=$top
  while [ "$y" -lt $((HEIGHT - bottom_gap)) ]; do
    x=4
    while [ "$x" -lt "$WIDTH" ]; do
      words="$words mousemove $((X + x)) $((Y + y)) click 1 sleep 0.03"
      x=$((x + step_x))
    done
    y=$((y + step_y))
  done
  # shellcheck disable=SC2086
  xdotool $words
  sleep 0.5
}

find_window() { xdotool search --onlyvisible --name "$1" | head -n 1; }

# A footer button of the panel, at its x, clicked until the window it opens
# shows: the panel may still be laying out what the clicks before asked for.
footer() {
  for _ in 1 2 3 4 5; do
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    xdotool mousemove $((X + $2)) $((Y + HEIGHT - 17)) click 1
    until_true 4 prints find_window "$3" && return 0
  done
  shot "$name-no-$1"
}

# The window manager's close, asked again until the window is gone: the
# manager may not have made it the active window yet.
close_window() {
  for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$1" key alt+F4 2>/dev/null || true
    until_true 2 sh -c "! xdotool search --onlyvisible --name '$2'" && return 0
  done
}

# Starts a preview with the words given; waits for its rectangle.
start() {
  name=$1
  shift
  : >"$out/$name.stdout"
  HOME="$home" SHELL=/bin/bash QT_QPA_PLATFORM=xcb "$program" "$@" >"$out/$name.stdout" 2>"$out/$name.stderr" &
  application=$!
  until_true 20 grep -q "^preview-rect:" "$out/$name.stdout" || fail "$name: the preview never stood"
  sleep 0.3
}

# Whether the process has ended: gone, or ended and not yet waited for.
ended() { [ ! -e "/proc/$1/stat" ] || grep -q ') Z ' "/proc/$1/stat"; }

# Waits for the run to end and keeps its status.
finish() {
  name=$1
  until_true 20 ended "$application" || { kill "$application"; fail "$name: the preview never ended"; }
  status=0
  wait "$application" || status=$?
  echo "$status" >"$out/$name.status"
  files >"$out/$name.files-after"
}

# Down the settings window's columns of controls, every 8: the switches'
# and the buttons' columns on the left, "Remove…", "Remove everything" and
# the path fields on the right.
settings_grid() {
  window=$(find_window '^tarnwick settings$')
  [ -n "$window" ] || fail "$1: no settings window"
  # The right column twice, so that the confirmation that the first pass
  # asked for is clicked too.
  for columns in "299 271 380" "380"; do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    words=""
    y=8
    while [ "$y" -lt $((HEIGHT - 4)) ]; do
      for x in $columns; do
        words="$words mousemove $((X + x)) $((Y + y)) click 1 sleep 0.03"
      done
      y=$((y + 8))
    done
    # shellcheck disable=SC2086
    xdotool $words
    sleep 0.5
  done
  shot "$1-settings"
}

editor_grid() {
  window=$(find_window '^tarnwick sets$')
  [ -n "$window" ] || fail "$1: no editor window"
  grid "$window" 8 4 64 32
  shot "$1-editor"
}

mine=""
[ "$whose" = mine ] && mine=mine

# The panel, its rows and pin, then the editor and the settings window it opens.
name="panel-$look-$whose"
files >"$out/$name.files-before"
# shellcheck disable=SC2086
start "$name" --preview applied "$look" $mine
panel=$(find_window '^tarnwick$')
[ -n "$panel" ] || fail "$name: no panel"
# The rows and the report, not the footer, whose Quit would end the run.
grid "$panel" 40 40 40 12
eval "$(xdotool getwindowgeometry --shell "$panel")"
# The pin, off and on again.
xdotool mousemove $((X + 277)) $((Y + 17)) click 1
sleep 0.5
xdotool mousemove $((X + 277)) $((Y + 17)) click 1
sleep 0.5
shot "$name"
footer Editor 44 '^tarnwick sets$'
test -n "$(find_window '^tarnwick sets$')" || fail "$name: the Editor button opened nothing"
editor_grid "$name"
close_window "$(find_window '^tarnwick sets$')" '^tarnwick sets$'
test -z "$(find_window '^tarnwick sets$')" || fail "$name: the editor never closed"
footer Settings 160 '^tarnwick settings$'
test -n "$(find_window '^tarnwick settings$')" || fail "$name: the Settings button opened nothing"
settings_grid "$name"
! ended "$application" || fail "$name: the preview ended under the clicks"
close_window "$(find_window '^tarnwick settings$')" '^tarnwick settings$'
test -z "$(find_window '^tarnwick settings$')" || fail "$name: the settings never closed"
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + 290)) $((Y + HEIGHT - 17)) click 1
finish "$name"

# Each window on its own; closing it ends the run. (The grids use the name
# "window" for the window they click over, so the loop's name is another.)
for which in settings editor; do
  name="$which-$look-$whose"
  files >"$out/$name.files-before"
  # shellcheck disable=SC2086
  start "$name" --preview "$which" "$look" $mine
  "${which}_grid" "$name"
  ! ended "$application" || fail "$name: the preview ended under the clicks"
  title='^tarnwick settings$'
  [ "$which" = editor ] && title='^tarnwick sets$'
  # Closed again until the run ends: the manager may have missed a close.
  shown=$(find_window "$title")
  [ -n "$shown" ] || fail "$name: no window to close"
  for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$shown" key alt+F4 2>/dev/null || true
    until_true 4 ended "$application" && break
  done
  finish "$name"
done
