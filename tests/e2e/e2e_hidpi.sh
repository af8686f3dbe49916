#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At a fractional scale the window manager keeps the open bar at its size in
# device pixels: 116 x 38 at 1.5 is 174 x 57, not a pixel short.
source "$(dirname "$0")/lib.sh"
export QT_SCALE_FACTOR=1.5
start_x
for round in 1 2 3; do
  start_dovrane
  xdotool mousemove 300 300
  sleep 0.05
  xdotool mousemove 0 0
  wait_geometry "0 0 174 57"
  [ "$round" = 1 ] && { xdotool mousemove 100 10; sleep 0.2; screenshot "open-at-1.5"; }
  "$DOVRANE" --quit
  wait_exit "$DOVRANE_PID"
done
log "passed"
