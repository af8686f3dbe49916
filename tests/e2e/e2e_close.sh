#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bar closed through the window manager (Alt+F4) ends the program as Exit
# does, saving first; a new start brings the bar back.
source "$(dirname "$0")/lib.sh"

start_x
mkdir -p "$(dirname "$SETTINGS")"
printf '[Buttons.StrHolder1_Strings]\nCount=1\nItem0=Editor|/bin/true||||0|\n' >"$SETTINGS"
start_dovrane
wait_geometry "0 0 1 1"


# Closed through the window manager while open and active.
xdotool mousemove 300 300
sleep 0.1
xdotool mousemove 0 0
wait_geometry_size 38
wait_active "$BAR"
xdotool key alt+F4
wait_exit "$DOVRANE_PID" 5
grep -q '^Visible=0' "$SETTINGS" || fail "closing did not save as the close query does: $(cat "$SETTINGS")"
grep -q '^Item0=Editor|' "$SETTINGS" || fail "closing lost the bar's definitions: $(cat "$SETTINGS")"
start_dovrane
wait_geometry "0 0 1 1"
log "closing the bar ended the program after saving; a new start brought the bar back"
log "passed"
