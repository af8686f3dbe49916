#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bar starts folded at the corner, opens when the pointer touches the
# pixel, folds by itself, and folds when another application is activated.
source "$(dirname "$0")/lib.sh"

start_x
# Another application has the focus when the bar starts; it keeps it.
show_other_window 300x80+400+300 "another application"
other=$OTHER
xdotool windowactivate --sync "$other"
start_dovrane
wait_geometry "0 0 1 1"
sleep 0.3
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the bar took the focus at start-up"
visible=$(xdotool search --onlyvisible --pid "$DOVRANE_PID" | wc -l)
[ "$visible" -eq 1 ] || fail "expected one visible window, found $visible"
xprop -id "$BAR" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the bar would get a taskbar entry"
xprop -id "$BAR" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER || fail "the bar would show in a pager"

# Touching the pixel opens the bar; it folds again without further movement.
xdotool mousemove 0 0
wait_geometry "0 0 116 38" 2
opened=$(date +%s%N)
screenshot open
wait_geometry "0 0 1 1" 4
folded_ms=$(( ($(date +%s%N) - opened) / 1000000 ))
log "folded ${folded_ms} ms after opening"
[ "$folded_ms" -ge 1500 ] && [ "$folded_ms" -le 3000 ] || fail "folded after ${folded_ms} ms"

# Leaving the pixel and coming back opens it again.
xdotool mousemove 500 500
sleep 0.1
xdotool mousemove 0 0
wait_geometry "0 0 116 38" 2

# Activating another application's window folds it at once.
xdotool mousemove 500 500
sleep 0.1
xdotool mousemove 0 0
wait_geometry "0 0 116 38" 2
xdotool mousemove 60 20
xdotool windowactivate "$other"
wait_geometry "0 0 1 1" 1
log "passed"
