#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Several monitors on one X screen: the bar lies at the primary monitor's
# top-left corner, also when no monitor holds the screen's origin and when the
# primary is not the leftmost; it follows the monitors while it runs; dialogs
# open inside the monitor that holds it.
source "$(dirname "$0")/lib.sh"
XMONITOR=${XMONITOR:?the path of the xmonitor helper}

# Left: 1024 x 768 at (0, 232), so (0, 0) is on no monitor. Right: 1024 x 768
# at (1024, 0), primary.
E2E_SCREEN=2048x1000x24 start_x
"$XMONITOR" set left 1024 768 0 232 screen
"$XMONITOR" set right 1024 768 1024 0 none primary

# Opens the bar from its corner $1 $2 and waits for it at $3 ("X Y W H").
open_bar_at() {
  xdotool mousemove $(($1 + 300)) $(($2 + 300))
  sleep 0.05
  xdotool mousemove "$1" "$2"
  wait_geometry "$3"
}

# A race at start-up shows only now and then: start several times.
for round in 1 2 3; do
  BAR_CORNER="1024 0" start_dovrane
  wait_geometry "1024 0 1 1"
  open_bar_at 1024 0 "1024 0 116 38"
  [ "$round" = 1 ] && screenshot "open-on-the-right-primary"
  "$DOVRANE" --quit
  wait_exit "$DOVRANE_PID"
done
log "the bar lies at the primary monitor's corner in 3 starts"

BAR_CORNER="1024 0" start_dovrane
wait_geometry "1024 0 1 1"

# The left monitor becomes primary: the bar follows without a restart.
"$XMONITOR" set right 1024 768 1024 0 none
"$XMONITOR" set left 1024 768 0 232 screen primary
wait_geometry "0 232 1 1" 5
open_bar_at 0 232 "0 232 116 38"
log "the bar followed the new primary monitor"

# A dialog opened from the bar opens inside the bar's monitor.
xdotool mousemove 20 244
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
xdotool key a
about=$(wait_window "About Dovrane")
sleep 0.5
read -r x y w h <<<"$(geometry "$about")"
screenshot "about-on-the-left-primary"
[ "$x" -ge 0 ] && [ "$y" -ge 232 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 1000 ] ||
  fail "the About box at $x $y ${w}x$h is not inside the left monitor"
xdotool key Return
log "the About box opened inside the bar's monitor"

# The other monitor goes away, then comes back as the primary one.
"$XMONITOR" delete right
sleep 0.5
wait_geometry "0 232 1 1" 5
"$XMONITOR" set left 1024 768 0 232 screen
"$XMONITOR" set right 1024 768 1024 0 none primary
wait_geometry "1024 0 1 1" 5
open_bar_at 1024 0 "1024 0 116 38"
screenshot "back-on-the-right"
log "passed"
