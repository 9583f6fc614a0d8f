#!/bin/sh
# Runs inside scripts/sandbox on a virtual display (scripts/virtual-display):
# starts the built helper with its real paths, a system tray and the built
# application from the bundle, then acts as the person would with real
# pointer clicks, and keeps what each step left: window geometry and
# properties, screenshots, the hosts file, the journals.
#
# Usage: display.sh PROGRAMS TOOLS HOME OUT
#   PROGRAMS  the bundle's Contents/MacOS folder
#   TOOLS     the folder of the test's X tool and screenshot programs
#   HOME      a home with a sets file
#   OUT       where everything goes
set -eu
programs=$1
tools=$2
home=$3
out=$4
. "$(dirname "$0")/../../../../scripts/sandboxed/common.sh"
. "$(dirname "$0")/on_display.sh"

require_sandbox display.sh
require_display
cp /etc/hosts "$out/hosts-before"

facts() { "$tools/tarnwick_x_tool" facts "$1"; }
map_state() { facts "$1" | sed -n 's/^map //p'; }

start_helper "$programs/TarnwickHelper" "$out/helper.stderr" || exit 71
start_tray

# Another application's window, to click away from the panel.
"$tools/tarnwick_x_tool" window "another application" 100 500 300 100 &
until_true 10 xdotool search --onlyvisible --name '^another application$' || fail "no other window"

start_application "$programs/Tarnwick"
echo "$icon_x $icon_y $icon_w $icon_h" >"$out/icon"

click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.4
}
click_icon() { click $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)); }
panel() { xdotool search --onlyvisible --name '^tarnwick$' | head -n 1; }

click_icon
until_true 10 prints panel || fail "the panel never showed"
window=$(panel)
sleep 0.5
xdotool getwindowgeometry --shell "$window" >"$out/shown-geometry"
facts "$window" >"$out/shown-facts"
shot shown

# The first row is the first set: below the header (34), the line (1) and the list's top padding (4).
eval "$(xdotool getwindowgeometry --shell "$window")"
click $((X + 160)) $((Y + 54))
until_true 10 sh -c "! cmp -s /etc/hosts '$out/hosts-before'" || fail "the hosts file never changed"
# The answer is journalled just before the panel is refilled and the report shown.
until_true 10 grep -q "Z Applied\$" "$home/Library/Logs/Tarnwick/tarnwick.log" || fail "the press was never answered"
sleep 0.5
cp /etc/hosts "$out/hosts-applied"
shot applied

# A click on the other window takes the unpinned panel away.
click 250 560
until_true 5 prints_exactly IsUnMapped map_state "$window" || true
map_state "$window" >"$out/unpinned-after-click"
shot unpinned

# Shown again and kept open, it stays. The toolkit may have made a new
# native window for it, so it is looked up again.
click_icon
until_true 10 prints panel || fail "the panel never showed again"
window=$(panel)
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
click $((X + 277)) $((Y + 17))
click 250 560
facts "$window" >"$out/pinned-facts"
shot pinned

# A right click opens the menu; its last item, Quit, ends the application.
xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
sleep 0.6
shot menu
xdotool key Up Return
until_true 10 sh -c "! kill -0 $application" || fail "Quit did not end the application"
status=0
wait "$application" || status=$?
echo "$status" >"$out/quit-status"

# The journals are whole once their programs have stopped.
stop_helper
cp "$home/Library/Logs/Tarnwick/tarnwick.log" "$out/tarnwick.log"
cp /var/db/tarnwick/helper.log "$out/helper.log"
