#!/bin/sh
# Runs inside scripts/sandbox on a virtual display (scripts/virtual-display):
# starts the built helper, a system tray and the application from the
# bundle; a press on the panel's first set changes the hosts file; then the
# settings window, opened from the status item's menu, takes everything back
# with real clicks on "Remove…" and "Remove everything"; its close ends the
# application. Keeps the hosts file before and after, the store, the
# application's standard error, screenshots and what a new start says.
#
# Usage: removal_display.sh PROGRAMS TOOLS HOME OUT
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

require_sandbox removal_display.sh
require_display
cp /etc/hosts "$out/hosts-before"

start_helper "$programs/TarnwickHelper" "$out/helper.stderr" || exit 71
start_tray
start_application "$programs/Tarnwick"

click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.4
}
panel() { xdotool search --onlyvisible --name '^tarnwick$' | head -n 1; }
settings() { xdotool search --onlyvisible --name '^tarnwick settings$' | head -n 1; }

# The first set switched on through the helper, as in the panel's own test.
click $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2))
until_true 10 prints panel || fail "the panel never showed"
eval "$(xdotool getwindowgeometry --shell "$(panel)")"
click $((X + 160)) $((Y + 54))
until_true 10 sh -c "! cmp -s /etc/hosts '$out/hosts-before'" || fail "the hosts file never changed"
cp /etc/hosts "$out/hosts-applied"
ls -A /var/db/tarnwick >"$out/store-applied" 2>/dev/null || true

# Settings, from the menu's items counted from the bottom: Quit, Settings.
for _ in 1 2 3 4 5; do
  xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
  sleep 0.6
  xdotool key Up Up Return
  until_true 4 prints settings && break
done
window=$(settings)
[ -n "$window" ] || fail "the settings window never showed"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
shot settings

# Each button found by its caption's colour in the right column, light look.
press_caption() {
  at=$("$tools/tarnwick_screenshot" --find "$1" $((X + 349)) "$Y" $((WIDTH - 349)) "$HEIGHT") ||
    fail "no caption of colour $1 in the right column"
  # shellcheck disable=SC2086
  click $at
}
press_caption ff3b30 # "Remove…", in the danger colour
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
shot confirming
press_caption d70015 # "Remove everything", in the strong danger colour
until_true 20 grep -q "removal: " "$out/app.stderr" || fail "the removal never ran"
sleep 0.5
shot removed
cp /etc/hosts "$out/hosts-after"
ls -A /var/db/tarnwick >"$out/store-after" 2>&1 || echo "gone" >"$out/store-after"

# The window manager's close ends the application.
xdotool windowactivate --sync "$window" key alt+F4 || true
until_true 10 sh -c "! kill -0 $application" || fail "closing the window did not end the application"
status=0
wait "$application" || status=$?
echo "$status" >"$out/leave-status"

# A new start: the helper reads not registered, and registering works again.
HOME="$home" QT_QPA_PLATFORM=xcb "$programs/Tarnwick" --register >"$out/register" 2>"$out/register.stderr"
ls -A "$home/Library/Application Support/Tarnwick" >"$out/support-after" 2>&1 || echo "gone" >"$out/support-after"
stop_helper
