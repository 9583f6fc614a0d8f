# Sourced by the editor's display scripts after on_display.sh, once the
# application runs (start_application): opens the editor from the status
# item's menu and knows where its parts lie, from the window's layout at its
# first size, 700 by 460.
#
#   open_editor
#       opens the editor and waits until it is shown; sets window, X and Y.
#   at X Y / click_at X Y / press_at X Y
#       points at, clicks or presses a place of the editor's content.
#   until_active
#       waits until the editor is the window the keys go to.
#   type_text TEXT
#       types the text with the real keyboard.
#   while_held COMMAND...
#       runs the command with the application stopped, so that the clicks
#       and keys it makes reach the application together once it goes on,
#       as on a machine too busy to draw between them.
#   reaches WHAT TEXT
#       waits until the sets file holds the text; stops, with a screenshot
#       and the file's text, saying that WHAT lost it, when it never does.
#   quit_from_menu
#       chooses Quit in the status item's menu and waits until the
#       application has ended with status 0.
#
# POSIX sh, as the scripts run from /bin/sh.

sets="$home/Library/Application Support/Tarnwick/sets"

editor() { xdotool search --onlyvisible --name '^tarnwick sets$' | head -n 1; }
window_under() { xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'; }

# The menu's items from the bottom: Quit, Settings, Editor. The status item
# may dock before its menu can open, so the menu is asked for again.
open_editor() {
  for _ in 1 2 3 4 5; do
    xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
    sleep 0.6
    xdotool key Up Up Up Return
    until_true 4 prints editor && break
  done
  test -n "$(editor)" || fail "the editor never showed"
  window=$(editor)
  until_true 10 prints_exactly "$window" xdotool getactivewindow || fail "the editor never took the keys"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT" >>"$out/editor-geometry"
}

at() { xdotool mousemove $((X + $1)) $((Y + $2)); }
click_at() {
  at "$1" "$2"
  xdotool click 1
}
press_at() {
  at "$1" "$2"
  xdotool mousedown 1
}
until_active() {
  until_true 10 prints_exactly "$window" xdotool getactivewindow || fail "the editor never took the keys back"
}
type_text() { xdotool type --delay 25 -- "$1"; }
while_held() {
  kill -STOP "$application"
  held=0
  "$@" || held=$?
  kill -CONT "$application"
  return "$held"
}

reaches() {
  until_true 15 grep -qF -- "$2" "$sets" || {
    shot "lost-$(echo "$1" | tr ' ' '-')"
    echo "the sets file holds:" >&2
    cat "$sets" >&2 || true
    fail "$1: what was typed never reached the sets file"
  }
}

quit_from_menu() {
  xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
  sleep 0.6
  xdotool key Up Return
  until_true 15 sh -c "! kill -0 $application" || fail "Quit did not end the application"
  status=0
  wait "$application" || status=$?
  [ "$status" -eq 0 ] || fail "the application ended with status $status"
}

# Places in the window, from its layout, 20 above the content's own
# coordinates, as the window manager reports the window's place 20 below
# its content's top: the set rows 42 apart, and the third one's "−"; the
# Name field; the line rows 52 apart, each with its grip, switch, field and
# "−"; "+ New set", and "Undo" as it stands while the note of a removed
# unnamed set shows.
dev_row="110 28"
staging_row="110 70"
set_remove_2="225 112"
name_field="560 31"
line_field_0="560 107"
line_field_1="600 159"
line_grip_0="272 107"
line_grip_1="272 159"
line_switch_1="309 159"
line_remove_0="675 107"
line_remove_2="675 211"
add_entry="650 69"
new_set="60 417"
undo_button="190 385"
