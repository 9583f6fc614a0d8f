# Sourced by the display tests' scripts, which run on a virtual display with
# a window manager (scripts/virtual-display) and set `tools` (the folder of
# the test's X tool and screenshot programs), `home` and `out` first.
#
#   require_display
#       stops with status 70 unless DISPLAY names a display.
#   until_true SECONDS COMMAND...
#       runs the command until it succeeds; returns 1 when it never does.
#       The command's words are expanded once, by the caller, so a wait on
#       what a command prints names a predicate below, not "$(...)".
#   prints COMMAND...
#       succeeds when the command prints something.
#   prints_exactly TEXT COMMAND...
#       succeeds when the command prints just the text.
#   fail WORDS...
#       says the words and stops with status 71.
#   shot NAME
#       saves the screen as $out/NAME.png.
#   start_tray
#       starts the test's system tray and waits until it is ready.
#   start_application PROGRAM
#       starts the application in the light look on the X platform, its
#       standard error into $out/app.stderr, and waits until its status item
#       docks in the tray. Sets application (its process) and icon_x, icon_y,
#       icon_w, icon_h (where the status item is).
#
# POSIX sh, as the scripts run from /bin/sh.

require_display() {
  [ -n "${DISPLAY:-}" ] || { echo "no display" >&2; exit 70; }
}

until_true() {
  tries=$(($1 * 20))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

prints() { test -n "$("$@" 2>/dev/null)"; }
prints_exactly() {
  wanted=$1
  shift
  test "$("$@" 2>/dev/null)" = "$wanted"
}

fail() {
  echo "$*" >&2
  exit 71
}

shot() { "$tools/tarnwick_screenshot" "$out/$1.png"; }

start_tray() {
  "$tools/tarnwick_x_tool" tray >"$out/tray" 2>"$out/tray.stderr" &
  until_true 10 grep -q ready "$out/tray" || fail "the tray never started"
}

start_application() {
  HOME="$home" TARNWICK_APPEARANCE=light QT_QPA_PLATFORM=xcb "$1" 2>"$out/app.stderr" &
  application=$!
  until_true 20 grep -q docked "$out/tray" || fail "the status item never docked"
  read -r _ icon_x icon_y icon_w icon_h <<EOT
$(grep docked "$out/tray" | head -n 1)
EOT
}
