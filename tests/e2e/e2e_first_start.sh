#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A first start, without a settings file, shows one balloon from the tray icon
# that tells where the bar waits and how to fill it, and no box; a later start
# shows none. The first start is tried several times: the balloon waits for
# the tray to place the icon, and the tray may be quick or slow.
source "$(dirname "$0")/lib.sh"

# The balloon: a window of the program out of the window manager's hands,
# wider than the tray icon.
balloon() {
  unmanaged_window 100 0
}

quit_dovrane() {
  "$DOVRANE" --quit
  wait_exit "$DOVRANE_PID"
}

start_x
start_tray
for round in 1 2 3; do
  rm -f "$SETTINGS"
  start_dovrane
  find_tray_icon
  note=
  for _ in $(seq 140); do
    note=$(balloon)
    [ -n "$note" ] && break
    sleep 0.05
  done
  [ -n "$note" ] || fail "round $round: no balloon at a first start"
  [ "$round" = 1 ] && screenshot balloon
  # It points at the tray icon at the bottom right, away from the bar's corner.
  read -r x y width height <<<"$(geometry "$note")"
  read -r tx ty _ _ <<<"$(geometry "$TRAY_ICON")"
  [ $((y + height)) -ge $((ty - 20)) ] && [ $((x + width)) -ge "$tx" ] ||
    fail "round $round: the balloon is at $x,$y (${width}x$height), away from the tray icon at $tx,$ty"
  # Two sentences, wrapped: more than one line of text.
  [ "$height" -ge 60 ] || fail "round $round: the balloon is only $height pixels high"
  [ -z "$(other_windows)" ] || fail "round $round: a first start opened a box"
  quit_dovrane
  [ -f "$SETTINGS" ] || fail "round $round: no settings file after the first run"
done

# With the settings file there, the program starts as usual: no balloon.
start_dovrane
find_tray_icon
sleep 3
[ -z "$(balloon)" ] || fail "a balloon at a start with a settings file"
[ -z "$(other_windows)" ] || fail "a box at a start with a settings file"
quit_dovrane
log "passed"
