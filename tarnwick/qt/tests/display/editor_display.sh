#!/bin/sh
# Runs on a virtual display with a window manager (scripts/virtual-display):
# starts a system tray and the built application, opens the editor from the
# status item's menu and acts on it with the real keyboard, pointer and
# clipboard; keeps what each step left: the clipboard, the sets file after
# each step, screenshots, the journal. No press is made, so the helper is
# never asked for.
#
# Usage: editor_display.sh PROGRAM TOOLS HOME OUT
#   PROGRAM  the application
#   TOOLS    the folder of the test's X tool and screenshot programs
#   HOME     a home whose sets file has Dev (two lines) and Staging (one)
#   OUT      where everything goes
set -eu
program=$1
tools=$2
home=$3
out=$4
. "$(dirname "$0")/on_display.sh"
. "$(dirname "$0")/editor_on_display.sh"

require_display
start_tray
start_application "$program"

open_editor
sleep 0.5

# Each click is given time to land, as the steps below do not wait for
# what they check.
click_at() {
  at "$1" "$2"
  xdotool click 1
  sleep 0.4
}

click_at $dev_row
shot chosen

# Control+A, Control+C in a line's field.
click_at $line_field_0
xdotool key ctrl+a ctrl+c
sleep 0.3
xclip -o -selection clipboard >"$out/clipboard" 2>"$out/clipboard.stderr" || true

# From the Name field straight into the second line's field, then typing:
# leaving the Name field writes and refills the window, and the keys typed
# after the click still land in the line that was clicked.
click_at $name_field
xdotool key End
xdotool type --delay 30 -- "-x"
click_at $line_field_1
xdotool key End
xdotool type --delay 30 -- " extra.example.test"
sleep 0.2
shot typed
click_at $name_field
until_true 10 grep -q "extra.example.test" "$sets" || fail "the typed line never reached the sets file"
cp "$sets" "$out/sets-typed"

# The first line dragged by its grip onto the Staging row with the real pointer.
at $line_grip_0
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((X + 272 - step * 20)) $((Y + 107 - step * 5))
  sleep 0.05
done
at $staging_row
sleep 0.2
shot dragging
xdotool mouseup 1
sleep 0.5
cp "$sets" "$out/sets-moved"
shot moved

# The window manager's close: the close request writes what waits.
xdotool windowactivate --sync "$window" key alt+F4 || true
until_true 10 sh -c "! xdotool search --onlyvisible --name '^tarnwick sets$'" || fail "the editor never closed"

# Opened again, a new window with the same set chosen.
open_editor
sleep 0.5
shot reopened

kill "$application"
wait "$application" 2>/dev/null || true
cp "$home/Library/Logs/Tarnwick/tarnwick.log" "$out/tarnwick.log"
