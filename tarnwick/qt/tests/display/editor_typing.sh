#!/bin/sh
# Runs on a virtual display with a window manager (scripts/virtual-display):
# starts a system tray, another application's window and the built
# application, opens the editor from the status item's menu and types in it
# with the real keyboard and pointer, each time followed by another step a
# person takes, and waits until what was typed is in the sets file. Keeps
# the clipboard, the sets file, screenshots and the journal.
#
# Usage: editor_typing.sh ROADS PROGRAM TOOLS HOME OUT
#   ROADS    which steps follow the typing:
#              roads       leaving by Tab and by click, a line's switch,
#                          "+ Add entry", "−", a grip, "+ New set", Undo,
#                          another set, another window, closing the editor;
#                          and where the keys land after each
#              rows        a grip, "−" and another set, each without a
#                          click into a field after it, then the status
#                          item's Quit
#              quit-menu   another set, then the status item's Quit
#              quit-panel  a failed write, then a line's switch, then
#                          the panel's Quit
#   PROGRAM  the application
#   TOOLS    the folder of the test's X tool and screenshot programs
#   HOME     a home whose sets file has Dev (two lines) and Staging (one)
#   OUT      where everything goes
set -eu
roads=$1
program=$2
tools=$3
home=$4
out=$5

here=$(dirname "$0")
. "$here/on_display.sh"
. "$here/editor_on_display.sh"

require_display
start_tray
"$tools/tarnwick_x_tool" window "another application" 1000 600 300 150 &
until_true 10 xdotool search --onlyvisible --name '^another application$' || fail "no other window"
start_application "$program"
open_editor
click_at $dev_row
shot chosen

# Into a field, past the end of its text, and typing there.
type_at_end() {
  click_at $1 $2
  xdotool key End
  type_text "$3"
}
# Two clicks, X1 Y1 then X2 Y2. Made while the application is held, the
# second comes before a row that the first makes has been drawn.
click_both() {
  click_at $1 $2
  click_at $3 $4
}

case "$roads" in
roads)
  # A press-drag selection started in a line's field entered from the Name
  # field, then Control+C, then a key that replaces the selection.
  click_at $name_field
  xdotool key End
  type_text "-s"
  press_at 346 107
  for step in 1 2 3 4 5 6; do at $((346 + step * 10)) 107; done
  xdotool mouseup 1
  xdotool key ctrl+c
  until_true 5 xclip -o -selection clipboard || true
  xclip -o -selection clipboard >"$out/clipboard" 2>/dev/null || true
  type_text "X"
  xdotool key Tab
  reaches "a drag selection then Tab" "X"
  cp "$sets" "$out/sets-selected"

  # Control+X in the second line: in the middle and at the end with nothing
  # selected it changes nothing; with two characters selected it cuts them.
  click_at $line_field_1
  xdotool key Home Right Right Right ctrl+x shift+Right shift+Right ctrl+x End ctrl+x
  until_true 5 xclip -o -selection clipboard || true
  xclip -o -selection clipboard >"$out/cut-clipboard" 2>/dev/null || true
  click_at $name_field
  reaches "a cut in a line" "10.0.14 db"
  cp "$sets" "$out/sets-cut"

  # Tab, from either field: the next keys land in the field tabbed into.
  type_at_end $name_field "-n1"
  xdotool key Tab
  reaches "the Name field left by Tab" "-n1"
  type_at_end $line_field_0 " l1.test"
  xdotool key Tab
  reaches "a line left by Tab" " l1.test"
  type_text "tabbed-"
  click_at $name_field
  reaches "the keys after Tab" "tabbed-"
  cp "$sets" "$out/sets-tabbed"

  # A click into another field.
  type_at_end $name_field "-n2"
  click_at $line_field_1
  reaches "the Name field left by a click" "-n2"
  xdotool key End
  type_text " l2.test"
  click_at $name_field
  reaches "a line left by a click" " l2.test"

  # A line's switch: the helper is not registered, so the press only explains.
  type_at_end $line_field_1 " l3.test"
  click_at $line_switch_1
  reaches "a line then its switch" " l3.test"
  shot switched

  # "+ Add entry" and "−", from either field; the first line is clicked at
  # once after the second "+ Add entry".
  type_at_end $name_field "-n4"
  click_at $add_entry
  reaches "the Name field then + Add entry" "-n4"
  type_at_end $name_field "-n5"
  click_at $line_remove_2
  reaches "the Name field then −" "-n5"
  type_at_end $line_field_0 " l4.test"
  while_held click_both $add_entry $line_field_0
  reaches "a line then + Add entry" " l4.test"
  xdotool key End
  type_text " l5.test"
  click_at $line_remove_2
  reaches "a line then −" " l5.test"

  # A line dragged by its grip onto the other, from either field.
  drag_line_1_up() {
    press_at $line_grip_1
    for step in 1 2 3 4 5 6; do at 272 $((159 - step * 9)); done
    xdotool mouseup 1
  }
  type_at_end $name_field "-n6"
  drag_line_1_up
  reaches "the Name field then a grip" "-n6"
  type_at_end $line_field_0 " l6.test"
  drag_line_1_up
  reaches "a line then a grip" " l6.test"

  # "+ New set", which chooses the new set; then Dev again, the first time
  # at once.
  type_at_end $name_field "-n7"
  while_held click_both $new_set $dev_row
  reaches "the Name field then + New set" "-n7"
  type_at_end $line_field_0 " l7.test"
  click_at $new_set
  reaches "a line then + New set" " l7.test"
  click_at $dev_row

  # Undo of a removed set, from either field: the two new sets are the
  # third and fourth rows; each removal brings the Undo button, and each
  # undo chooses the set it brings back. The keys that follow the first
  # removal wait for it, as a person waits to see the row go. Choosing Dev
  # right after the first undo, and the second removal with the typing and
  # the Undo after it, reach the application together, as on a machine too
  # busy to draw in between.
  removals() { grep -c "a set was removed in the editor" "$out/app.stderr" || true; }
  more_removals_than() { test "$(removals)" -gt "$1"; }
  remove_set_3() {
    before=$(removals)
    click_at $set_remove_2
    until_true 10 more_removals_than "$before" || fail "the third set was never removed"
  }
  remove_set_3
  shot removed
  type_at_end $name_field "-n8"
  while_held click_both $undo_button $dev_row
  reaches "the Name field then Undo" "-n8"
  remove_type_undo() {
    click_at $set_remove_2
    type_at_end $line_field_0 " l8.test"
    click_at $undo_button
  }
  while_held remove_type_undo
  reaches "a line then Undo" " l8.test"
  click_at $dev_row

  # Another set, from either field, then Dev again.
  type_at_end $name_field "-n9"
  click_at $staging_row
  reaches "the Name field then another set" "-n9"
  click_at $dev_row
  type_at_end $line_field_0 " l9.test"
  click_at $staging_row
  reaches "a line then another set" " l9.test"
  click_at $dev_row

  # Another window, from either field; back in the editor, the keys land
  # where they were.
  type_at_end $name_field "-n10"
  xdotool mousemove 1150 675 click 1
  reaches "the Name field then another window" "-n10"
  xdotool windowactivate "$window"
  until_active
  type_text "-back"
  type_at_end $line_field_0 " l10.test"
  reaches "the keys after coming back" "-n10-back"
  xdotool mousemove 1150 675 click 1
  reaches "a line then another window" " l10.test"
  xdotool windowactivate "$window"
  until_active
  type_text " back.test"
  xdotool key Tab
  reaches "the keys after coming back to a line" " l10.test back.test"
  shot came-back

  # Closing the editor from the window manager, from either field.
  type_at_end $name_field "-n11"
  xdotool key alt+F4
  until_true 10 sh -c "! xdotool search --onlyvisible --name '^tarnwick sets$'" || fail "the editor never closed"
  reaches "the Name field then closing" "-n11"
  open_editor
  type_at_end $line_field_0 " l11.test"
  xdotool key alt+F4
  until_true 10 sh -c "! xdotool search --onlyvisible --name '^tarnwick sets$'" || fail "the editor never closed"
  reaches "a line then closing" " l11.test"
  cp "$sets" "$out/sets-roads"
  quit_from_menu
  ;;
rows)
  # The keys go on into the line typed in when the rows around it change:
  # the other line dragged above it, the other line removed; and into no
  # line once another set is chosen.
  type_at_end $line_field_0 " r1"
  press_at $line_grip_1
  for step in 1 2 3 4 5 6; do at 272 $((159 - step * 9)); done
  xdotool mouseup 1
  type_text " r2"
  xdotool key Tab
  reaches "the keys after a grip" "api.example.test r1 r2"
  type_at_end $line_field_1 " r3"
  click_at $line_remove_0
  type_text " r4"
  xdotool key Tab
  reaches "the keys after −" "api.example.test r1 r2 r3 r4"
  type_at_end $line_field_0 " r5"
  click_at $staging_row
  type_text " r6"
  click_at $dev_row
  reaches "a line then another set" "api.example.test r1 r2 r3 r4 r5"
  shot rows
  quit_from_menu
  ;;
quit-menu)
  # A line, then another set; that set's name, then Quit from the menu.
  type_at_end $line_field_0 " q1.test"
  click_at $staging_row
  type_at_end $name_field "-q2"
  shot before-quit
  quit_from_menu
  ;;
quit-panel)
  # A folder where the next write puts its temporary file: the write fails,
  # the editor says so and keeps the change; once it is gone, the next
  # change writes everything.
  planted="$(dirname "$sets")/.sets.$application.writing"
  mkdir "$planted"
  type_at_end $line_field_0 " f1.test"
  xdotool key Tab
  until_true 15 grep -q "Z the sets were not saved: " "$home/Library/Logs/Tarnwick/tarnwick.log" ||
    fail "the failed write was never told"
  grep -qF " f1.test" "$sets" && fail "a write through a folder in the way reached the file"
  shot not-saved
  rmdir "$planted"
  type_text "f2"
  click_at $name_field
  reaches "a write after a failed one" " f1.test"
  shot saved

  # The Name field, then a line's switch; a line, then the panel's Quit.
  type_at_end $name_field "-p1"
  click_at $line_switch_1
  reaches "the Name field then a switch" "-p1"
  type_at_end $line_field_1 " p2.test"
  xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 1
  until_true 10 prints xdotool search --onlyvisible --name '^tarnwick$' || fail "the panel never showed"
  panel=$(xdotool search --onlyvisible --name '^tarnwick$' | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$panel" | sed 's/^/PANEL_/')"
  shot panel
  xdotool mousemove $((PANEL_X + PANEL_WIDTH - 30)) $((PANEL_Y + PANEL_HEIGHT - 17)) click 1
  until_true 15 sh -c "! kill -0 $application" || fail "the panel's Quit did not end the application"
  status=0
  wait "$application" || status=$?
  [ "$status" -eq 0 ] || fail "the application ended with status $status"
  ;;
*)
  fail "no such roads: $roads"
  ;;
esac

cp "$sets" "$out/sets"
cp "$home/Library/Logs/Tarnwick/tarnwick.log" "$out/tarnwick.log"
