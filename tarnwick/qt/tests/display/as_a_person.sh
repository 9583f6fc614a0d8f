#!/bin/sh
# Runs inside scripts/sandbox on a virtual display (scripts/virtual-display):
# one of the ways a person meets the panel and the status item, played with
# real pointer clicks against the built application and, where the story
# needs it, the real helper. Keeps what each step left in OUT: window
# geometry, screenshots, the journal, the hosts file, printed lines.
#
# Usage: as_a_person.sh PROGRAMS TOOLS STORY HOME OUT
#   STORY  refused | explained | double-clicks | menu | late-tray | second-start | texts
# The sets file in HOME is the story's own: the test writes it.
set -eu
programs=$1
tools=$2
story=$3
home=$4
out=$5
. "$(dirname "$0")/../../../../scripts/sandboxed/common.sh"
. "$(dirname "$0")/on_display.sh"

require_sandbox as_a_person.sh
require_display
cp /etc/hosts "$out/hosts-before"
journal="$home/Library/Logs/Tarnwick/tarnwick.log"

click() { xdotool mousemove "$1" "$2" click 1; }
click_icon() { click $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)); }
right_click_icon() { xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3; }
panel() { xdotool search --onlyvisible --name '^tarnwick$' | head -n 1; }
map_state() { "$tools/tarnwick_x_tool" facts "$1" | sed -n 's/^map //p'; }
popups() { "$tools/tarnwick_x_tool" popups; }
journal_has() { grep -q -- "$1" "$journal"; }
count_in_journal() { grep -c -- "$1" "$journal" || true; }
# Whether the journal holds at least N lines with the words.
journal_counts() { test "$(count_in_journal "$2")" -ge "$1"; }
more_popups_than() { test "$(popups)" -gt "$1"; }
no_more_popups_than() { test "$(popups)" -le "$1"; }

# The panel's X, Y, WIDTH and HEIGHT, once two looks a moment apart agree:
# a panel that grows to hold its report has done so.
settled_geometry() {
  window=$(panel)
  [ -n "$window" ] || return 1
  first=$(xdotool getwindowgeometry --shell "$window")
  sleep 0.2
  [ "$first" = "$(xdotool getwindowgeometry --shell "$window")" ] || return 1
  echo "$first" >"$out/geometry"
}
# Waits for the panel to stand still, and reads its geometry into X Y WIDTH HEIGHT.
panel_stands() {
  until_true 10 settled_geometry || fail "the panel never stood still"
  eval "$(cat "$out/geometry")"
}

drop_the_panel() {
  click_icon
  until_true 10 prints panel || fail "the panel never showed"
  panel_stands
}

ask_nothing_more() {
  kill "$application" 2>/dev/null || true
  wait "$application" 2>/dev/null || true
}

case $story in
refused)
  start_tray
  start_application "$programs/Tarnwick"
  drop_the_panel
  cp "$out/geometry" "$out/refused-geometry"
  shot refused
  # Editor, from the footer at the panel's bottom.
  click $((X + 30)) $((Y + HEIGHT - 17))
  until_true 10 xdotool search --onlyvisible --name '^tarnwick sets$' || fail "Editor opened nothing"
  echo opened >"$out/editor"
  ask_nothing_more
  ;;

explained)
  # No helper runs: the first press explains why one is needed.
  start_tray
  start_application "$programs/Tarnwick"
  drop_the_panel
  click $((X + 160)) $((Y + 54))
  until_true 10 journal_has "step Explain" || fail "the press explained nothing"
  panel_stands
  cp "$out/geometry" "$out/explained-geometry"
  shot explained
  # The only row, at the list's bottom: above the separator, the footer
  # and the list's bottom padding. Pressed again, it goes on to register.
  sleep 0.6
  click $((X + 160)) $((Y + HEIGHT - 35 - 8 - 15))
  until_true 10 journal_has "step Register" || fail "the row could not be pressed again"
  ask_nothing_more
  ;;

double-clicks)
  start_helper "$programs/TarnwickHelper" "$out/helper.stderr" || exit 71
  start_tray
  start_application "$programs/Tarnwick"
  drop_the_panel
  least=$HEIGHT
  # Row i's centre, below the header, a report of `box` points, the line
  # and the list's top padding.
  row_y() { echo $((Y + 34 + box + 1 + 4 + 30 * $1 + 15)); }
  box=0
  # A double-click on the line "10.0.0.14 db...": the report appears under
  # the first click.
  xdotool mousemove $((X + 160)) "$(row_y 2)" click --repeat 2 --delay 90 1
  until_true 10 journal_counts 1 'Z Applied$' || fail "the line was never switched"
  panel_stands
  box=$((HEIGHT - least))
  shot after-line
  sleep 0.6
  # A double-click on the set Dev, where it now stands.
  xdotool mousemove $((X + 160)) "$(row_y 0)" click --repeat 2 --delay 90 1
  until_true 10 journal_counts 2 'Z Applied$' || fail "the set was never switched"
  sleep 0.6
  # A press held up by a stopped helper; a click meanwhile on another row.
  kill -STOP "$helper_pid"
  click $((X + 160)) "$(row_y 4)"
  until_true 10 journal_has "press on set 1, line 0" || fail "the held press never started"
  click $((X + 160)) "$(row_y 1)"
  kill -CONT "$helper_pid"
  until_true 10 journal_counts 3 'the helper took' || fail "the held press never ended"
  # The last press shows that every click before it was dealt with.
  sleep 0.6
  click $((X + 160)) "$(row_y 3)"
  until_true 10 journal_has "press on set 1\$" || fail "the last press never came"
  until_true 10 journal_counts 4 'the helper took' || fail "the last press never ended"
  grep 'press on' "$journal" | sed 's/^.*Z //' >"$out/presses"
  cp /etc/hosts "$out/hosts-after"
  ask_nothing_more
  stop_helper
  ;;

menu)
  start_tray
  start_application "$programs/Tarnwick"
  alone=$(popups)
  # Opens the menu, waits for it, and closes it with Escape.
  menu_opens() {
    right_click_icon
    if until_true 10 more_popups_than "$alone"; then echo "$1 opened" >>"$out/menus"; else echo "$1 none" >>"$out/menus"; fi
    xdotool key Escape
    until_true 10 no_more_popups_than "$alone" || fail "Escape left the $1 menu open"
  }
  menu_opens hidden
  # The panel is what the menu is opened beside, not what is checked here:
  # a click that meets the menu still going away is given once more.
  click_icon
  until_true 5 prints panel || drop_the_panel
  panel_stands
  menu_opens shown
  [ -n "$(panel)" ] || drop_the_panel
  panel_stands
  click $((X + 277)) $((Y + 17))
  menu_opens pinned
  window=$(panel)
  echo "pinned panel $(if [ -n "$window" ]; then map_state "$window"; else echo none; fi)" >>"$out/menus"
  # The menu's last item, Quit, ends the application.
  right_click_icon
  until_true 10 more_popups_than "$alone" || fail "no menu to quit from"
  xdotool key Up Return
  until_true 10 sh -c "! kill -0 $application" || fail "Quit did not end the application"
  status=0
  wait "$application" || status=$?
  echo "$status" >"$out/quit-status"
  ;;

late-tray)
  HOME="$home" TARNWICK_APPEARANCE=light QT_QPA_PLATFORM=xcb "$programs/Tarnwick" 2>"$out/app.stderr" &
  application=$!
  until_true 20 journal_has "no system tray yet" || fail "the application never said there is no tray"
  sleep 5
  start_tray
  until_true 20 grep -q docked "$out/tray" || fail "the status item never docked in the late tray"
  read -r _ icon_x icon_y icon_w icon_h <<EOT
$(grep docked "$out/tray" | head -n 1)
EOT
  echo "$icon_x $icon_y $icon_w $icon_h" >"$out/icon"
  until_true 10 journal_has "status item is shown" || fail "the journal never said the item is shown"
  drop_the_panel
  cp "$out/geometry" "$out/late-geometry"
  ask_nothing_more
  ;;

second-start)
  start_tray
  start_application "$programs/Tarnwick"
  status=0
  HOME="$home" QT_QPA_PLATFORM=xcb timeout 20 "$programs/Tarnwick" >"$out/second.out" 2>"$out/second.err" || status=$?
  echo "$status" >"$out/second-status"
  until_true 10 prints panel || fail "the running one's panel never showed"
  until_true 10 journal_has "another start asked" || fail "the running one never heard"
  echo "$(grep -c docked "$out/tray")" >"$out/docked"
  ask_nothing_more
  ;;

texts)
  start_tray
  start_application "$programs/Tarnwick"
  drop_the_panel
  shot texts
  ask_nothing_more
  ;;

*)
  fail "no story $story"
  ;;
esac
cp "$journal" "$out/tarnwick.log" 2>/dev/null || true
