#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A click on a program button starts it and folds the bar; a missing program
# shows the error box and leaves the bar open; the tray menu's Exit saves.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/start"
make_recorder "$WORK/recorder" "$WORK/record"
cat >"$SETTINGS" <<INI
[Buttons.StrHolder1_Strings]
Count=2
Item0=Recorder|$WORK/recorder|one "two words" \$HOME *|$WORK/start||0|
Item1=Missing|$WORK/no-such-program||||0|
INI

start_x
start_tray
start_dovrane
xdotool mousemove 0 0
wait_geometry "0 0 188 38" 2
xdotool mousemove 62 19 click 1
wait_geometry "0 0 1 1" 1
wait_file "$WORK/record"
# shellcheck disable=SC2016  # the program is given $HOME as it stands
expected=$(printf '%s\n' "$WORK/start" '<one>' '<two words>' '<$HOME>' '<*>')
[ "$(cat "$WORK/record")" = "$expected" ] || fail "recorded: $(cat "$WORK/record")"

xdotool mousemove 0 0
wait_geometry "0 0 188 38" 2
xdotool mousemove 98 19 click 1
box=$(wait_window Dovrane)
[ "$(geometry "$BAR" | cut -d' ' -f3,4)" = "188 38" ] || fail "the failed launch folded the bar"
screenshot error-box
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 40); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the error box did not close"

# The tray icon's menu: right button, then Exit.
tray_icon=
for w in $(xdotool search --pid "$DOVRANE_PID" 2>/dev/null); do
  [ "$w" = "$BAR" ] && continue
  read -r x y width height <<<"$(geometry "$w")"
  if [ "$width" -ge 16 ] && [ "$width" -le 48 ] && [ "$y" -ge 700 ]; then tray_icon=$w; break; fi
done
[ -n "$tray_icon" ] || fail "no tray icon"
read -r x y width height <<<"$(geometry "$tray_icon")"
xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 3
sleep 0.5
screenshot tray-menu
xdotool key x
wait_exit "$DOVRANE_PID"
grep -q '^Visible=1$' "$SETTINGS" || fail "Exit did not save with Visible=1"
grep -q '^Item1=Missing|' "$SETTINGS" || fail "Exit lost the definitions"
log "passed"
