#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bar hands the keyboard back: a user typing in another program who
# brushes the corner, or opens the bar with --open and closes it with Esc,
# types on into that program once the bar has folded; the folded bar takes no
# keys. Under the window manager E2E_WM (see lib.sh).
source "$(dirname "$0")/lib.sh"
GTKHELPER=$(dirname "$0")/gtkhelper.py

start_x
mkdir -p "$(dirname "$SETTINGS")"
# Two bars of different widths: a key 2 taken by the bar would show.
printf '[Buttons.StrHolder2_Strings]\nCount=2\nItem0=A|/bin/true||||0|\nItem1=B|/bin/true||||0|\n' >"$SETTINGS"
# KWin's one-time notice about its screen edge would take the keyboard first.
mkdir -p "$XDG_STATE_HOME/dovrane"
touch "$XDG_STATE_HOME/dovrane/kwin-corner-notice"
start_dovrane
wait_geometry "0 0 1 1"

/usr/bin/python3 "$GTKHELPER" type "$WORK/typed" >"$WORK/typing.log" 2>&1 &
TYPING_PID=$!
PIDS+=("$TYPING_PID")
typing=
for _ in $(seq 200); do typing=$(xdotool search --onlyvisible --name '^typing$' 2>/dev/null | head -n1 || true); [ -n "$typing" ] && break; sleep 0.05; done
[ -n "$typing" ] || fail "the typing window did not appear: $(cat "$WORK/typing.log")"
xdotool windowactivate "$typing" 2>/dev/null || true
wait_active "$typing"

# Types $1 and waits until the typing window holds $2.
type_and_expect() {
  xdotool type --delay 50 "$1"
  for _ in $(seq 60); do [ "$(cat "$WORK/typed" 2>/dev/null)" = "$2" ] && return 0; sleep 0.05; done
  fail "the typing window holds '$(cat "$WORK/typed" 2>/dev/null)', expected '$2' (focus: $(xdotool getwindowfocus 2>/dev/null || true))"
}

type_and_expect "a" "a"

# Checks that the folded bar still shows bar 1: opened, it is 116 wide.
check_bar_one() {
  xdotool mousemove 300 300
  sleep 0.1
  xdotool mousemove 0 0
  wait_geometry_size 38
  [ "$(geometry "$BAR" | cut -d' ' -f3)" = 116 ] || fail "$1: the bar switched to another bar ($(geometry "$BAR"))"
  xdotool mousemove 400 500
  wait_geometry "0 0 1 1" 4
  xdotool windowactivate "$typing" 2>/dev/null || true
  wait_active "$typing"
}

for round in 1 2 3; do
  # The pointer brushes the corner on its way: the bar opens, takes the
  # keyboard and folds by its timer.
  xdotool mousemove 300 300
  sleep 0.1
  xdotool mousemove 0 0
  wait_geometry_size 38
  xdotool mousemove 400 500
  wait_geometry "0 0 1 1" 4
  wait_active "$typing"
  before=$(cat "$WORK/typed")
  type_and_expect "ls 2" "${before}ls 2"
  log "round $round: after the bar folded by its timer the typing went on in the other window"
done
check_bar_one "after the timer"

# --open gives the bar the keyboard; Esc folds it and gives it back.
"$DOVRANE" --open
wait_geometry_size 38
wait_active "$BAR"
xdotool key Escape
wait_geometry "0 0 1 1" 2
wait_active "$typing"
before=$(cat "$WORK/typed")
type_and_expect " 2x" "${before} 2x"
check_bar_one "after Esc"

# A touch right after the keyboard went back opens the bar with the keyboard:
# the toolkit hears late that its window lost the keyboard, and meanwhile
# still counts the folded bar as the active window. Several times, as the
# moment of the touch varies.
for round in 1 2 3 4 5; do
  "$DOVRANE" --open
  wait_geometry_size 38
  wait_active "$BAR"
  xdotool key Escape
  # Touched the moment the bar has folded.
  for _ in $(seq 400); do [ "$(geometry "$BAR")" = "0 0 1 1" ] && break; done
  xdotool mousemove 0 0
  wait_geometry_size 38
  wait_active "$BAR"
  xdotool mousemove 400 500
  wait_geometry "0 0 1 1" 4
  wait_active "$typing"
done
log "a touch right after the keyboard went back opened the bar with the keyboard"

# A window that was closed meanwhile gets nothing back, and the bar goes on.
"$DOVRANE" --open
wait_geometry_size 38
wait_active "$BAR"
kill "$TYPING_PID"
wait "$TYPING_PID" 2>/dev/null || true
xdotool key Escape
wait_geometry "0 0 1 1" 2
xdotool mousemove 300 300
sleep 0.1
xdotool mousemove 0 0
wait_geometry_size 38
log "passed"
