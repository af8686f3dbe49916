#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A hand-written settings file fills the three bars; SIGTERM saves it, and the
# next start reads back exactly the same lists.
source "$(dirname "$0")/lib.sh"

cat >"$SETTINGS" <<'INI'
; written by hand
[Buttons.StrHolder1_Strings]
Count=2
Item0=Shell|/bin/sh||||0|
Item1=List|/bin/ls|-l|/tmp|/bin/ls|0|
[Buttons.StrHolder2_Strings]
Count=3
Item0=A|/bin/true||||0|
Item1=B|/bin/true||||0|
Item2=C|/bin/true||||0|
[Buttons.StrHolder3_Strings]
Count=1
Item0=One|/bin/true||||0|
[Buttons.StrHolder4_Strings]
Count=3
Item0=Work
Item1=Play
Item2=Tools
INI

start_x
start_dovrane
wait_geometry "0 0 1 1"
xdotool mousemove 0 0
wait_geometry "0 0 188 38" 2
# Movement over a bar selector does not keep the bar open: come down over the
# menu button, as a hand does, before each click.
xdotool mousemove 22 20 mousemove 22 32 click 1   # the second bar selector
wait_geometry "0 0 224 38" 2
xdotool mousemove 35 20 mousemove 35 32 click 1   # the third
wait_geometry "0 0 152 38" 2
screenshot third-bar

kill -TERM "$DOVRANE_PID"
wait_exit "$DOVRANE_PID"
grep -q '^Visible=0$' "$SETTINGS" || fail "SIGTERM did not save with Visible=0"
lists() { grep -v -E '^(Flags|ShowCmd|PixelsPerInch|MinMaxPos|NormPos|Visible)' "$SETTINGS"; }
first=$(lists)
grep -q '^Item1=List|/bin/ls|-l|/tmp|/bin/ls|0|$' "$SETTINGS" || fail "bar 1 not written back"
grep -q '^Item2=Tools$' "$SETTINGS" || fail "bar names not written back"

start_dovrane
xdotool mousemove 200 200
xdotool mousemove 0 0
wait_geometry "0 0 188 38" 2
kill -TERM "$DOVRANE_PID"
wait_exit "$DOVRANE_PID"
[ "$(lists)" = "$first" ] || fail "the second start did not read back the same lists"
log "passed"
