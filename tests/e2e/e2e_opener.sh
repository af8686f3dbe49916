#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opening with a button's program, and startup notification: a file dragged
# from another program's window onto the middle of a program button draws the
# button pressed and, dropped, starts its program with the file after its
# parameters, leaving the bar as it was; every start is announced on the
# display ("new:" with the program's name and the time of the click or drop)
# and the program receives the id in DESKTOP_STARTUP_ID; the announcement of
# a GTK program ends ("remove:") once its window is up, and that window comes
# up in front with the focus although another window had it.
# E2E_WM=kwin and E2E_WM=xfwm4 run the same under window managers that
# prevent focus stealing (scripts/test-desktops.sh).
source "$(dirname "$0")/lib.sh"
DRAGSOURCE=${DRAGSOURCE:?the path of the e2e_dragsource helper}
STARTUPWATCH=${STARTUPWATCH:?the path of the e2e_startupwatch helper}

saved_titles() {
  awk '/^\[Buttons.StrHolder1_Strings\]/{s=1; next} /^\[/{s=0} s && /^Item/{sub(/^Item[0-9]+=/, ""); print}' "$SETTINGS" |
    cut -d'|' -f1 | paste -sd,
}

# Opens the bar by touching the corner pixel and moves to $1 $2 on it.
open_bar() {
  xdotool mousemove 300 300
  sleep 0.05
  xdotool mousemove 0 0
  wait_geometry_size 38
  xdotool mousemove "$1" "$2"
  sleep 0.2
}

# The startup messages about id $1 seen on the display so far.
messages_of() { grep -F "ID=$1" "$WORK/startup.log" || true; }

# Waits until the display has seen a "$1:" message about id $2, within $3 seconds.
wait_message() {
  for _ in $(seq $(($3 * 20))); do
    messages_of "$2" | grep -q "^$1: " && return 0
    sleep 0.05
  done
  log "startup messages: $(cat "$WORK/startup.log")"
  fail "no '$1:' message for $2"
}

# The id in record file $1, after checking that it carries an X server time.
recorded_id() {
  local id
  id=$(sed -n 's/^id=//p' "$1")
  [[ "$id" == *_TIME[1-9]* ]] || fail "the program got no startup id with a time: '$id'"
  echo "$id"
}

start_x
"$STARTUPWATCH" >"$WORK/startup.log" 2>"$WORK/startupwatch.err" &
PIDS+=("$!")
for _ in $(seq 100); do grep -q '^listening$' "$WORK/startup.log" && break; sleep 0.05; done
grep -q '^listening$' "$WORK/startup.log" || fail "the startup watcher did not start"

# A program that records its startup id and arguments.
cat >"$WORK/opener" <<SCRIPT
#!/bin/sh
{ printf 'id=%s\n' "\${DESKTOP_STARTUP_ID-}"; for a in "\$@"; do printf '<%s>\n' "\$a"; done; } > "$WORK/opener.record.tmp"
mv "$WORK/opener.record.tmp" "$WORK/opener.record"
SCRIPT
chmod +x "$WORK/opener"
mkdir -p "$WORK/files" "$(dirname "$SETTINGS")"
echo "minutes" >"$WORK/files/meeting notes.txt"
printf '[Buttons.StrHolder1_Strings]\nCount=3\nItem0=Opener|%s|--from-bar|||0|\nItem1=Notice|%s|--info --text=started|||0|\nItem2=Message|%s|-geometry 200x60+100+500 plain|||0|\n' \
  "$WORK/opener" "$(command -v zenity)" "$(command -v xmessage)" >"$SETTINGS"
# KWin's own action on the corner has been explained before.
mkdir -p "$XDG_STATE_HOME/dovrane"
touch "$XDG_STATE_HOME/dovrane/kwin-corner-notice"
start_dovrane
wait_geometry "0 0 1 1"

# The file dragged onto the middle of the first button: drawn pressed. (KWin
# covers the corner with a window of its own, where a drag cannot open the
# bar; the drop is checked under the other window managers.)
drop_id=
if [ "$E2E_WM" != kwin ]; then
  open_bar 200 20
  screenshot plain-bar
  start_drag_of "$WORK/files/meeting notes.txt"
  for step in 8 6 4 2 1; do
    xdotool mousemove $((SOURCE_X * step / 10)) $((SOURCE_Y * step / 10))
    sleep 0.05
  done
  xdotool mousemove 0 0
  wait_geometry_size 38
  xdotool mousemove 60 18
  sleep 0.1
  xdotool mousemove 62 19
  sleep 0.4
  screenshot drag-over-button
  # The button's face changed under the drag.
  before=$(convert "$ARTIFACTS/$E2E_NAME-plain-bar.png" -crop 34x34+45+2 +repage -format '%#' info:)
  during=$(convert "$ARTIFACTS/$E2E_NAME-drag-over-button.png" -crop 34x34+45+2 +repage -format '%#' info:)
  [ "$before" != "$during" ] || fail "the button under the drag is not drawn pressed"
  xdotool mouseup 1
  wait_file "$WORK/opener.record" 5
  grep -qxF "<--from-bar>" "$WORK/opener.record" || fail "the program lost its parameters: $(cat "$WORK/opener.record")"
  grep -qxF "<$WORK/files/meeting notes.txt>" "$WORK/opener.record" ||
    fail "the program did not get the dropped file: $(cat "$WORK/opener.record")"
  [ "$(grep -c '^<' "$WORK/opener.record")" = 2 ] || fail "the program got more: $(cat "$WORK/opener.record")"
  drop_id=$(recorded_id "$WORK/opener.record")
  wait_message new "$drop_id" 5
  messages_of "$drop_id" | grep '^new: ' | grep -q 'NAME=opener' || fail "the announcement names no program: $(messages_of "$drop_id")"
  for _ in $(seq 20); do grep -q '^copied$' "$WORK/dragsource.log" && break; sleep 0.05; done
  grep -q '^copied$' "$WORK/dragsource.log" || fail "the drag source was not told that the drop was taken"
  kill "$DRAG_PID" 2>/dev/null || true
  wait "$DRAG_PID" 2>/dev/null || true
  sleep 0.3
  [ "$(saved_titles)" = "Opener,Notice,Message" ] || fail "a drop on a button changed the bar: '$(saved_titles)'"
  log "a file dropped on a button's middle was opened with its program, announced under the drop's time"
fi

# Another window has the focus; a click on the bar starts a GTK program,
# which takes the id, comes up in front with the focus, and its announcement
# ends as its window comes, long before it would end by itself.
show_other_window 300x80+400+300 "another window"
other=$OTHER
xdotool windowactivate --sync "$other" 2>/dev/null || true
wait_active "$other"
open_bar 98 19
xdotool click 1
notice=
for _ in $(seq 200); do
  notice=$(xdotool search --onlyvisible --class zenity 2>/dev/null | head -n1 || true)
  [ -n "$notice" ] && break
  sleep 0.05
done
[ -n "$notice" ] || fail "the started program showed no window"
# GTK keeps the id on its client leader window.
leader=$(xprop -id "$notice" WM_CLIENT_LEADER | sed -n 's/.*window id # //p')
click_id=$(xprop -id "${leader:-$notice}" _NET_STARTUP_ID | sed -n 's/.* = "\(.*\)"$/\1/p')
[[ "$click_id" == *_TIME[1-9]* ]] || fail "the program's window carries no startup id with a time: '$click_id'"
[ "$click_id" != "$drop_id" ] || fail "two starts were announced under one id"
wait_message new "$click_id" 5
messages_of "$click_id" | grep '^new: ' | grep -q 'BIN=zenity' || fail "the announcement names no binary: $(messages_of "$click_id")"
wait_message remove "$click_id" 8
wait_active "$notice"
screenshot started-in-front
log "a program started by a click came up in front with the focus, its announcement ended"
end_processes "$(xdotool getwindowpid "$notice")"

# A program that knows nothing of startup notification: its announcement ends
# when the window manager lists its window.
open_bar 134 19
xdotool click 1
message=
for _ in $(seq 200); do
  message=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | grep -vx "$other" | head -n1 || true)
  [ -n "$message" ] && break
  sleep 0.05
done
[ -n "$message" ] || fail "xmessage started from the bar showed no window"
message_id=$(sed -n 's/^new: ID=\([^ ]*\) .*BIN=xmessage.*/\1/p' "$WORK/startup.log" | head -n1)
[ -n "$message_id" ] || fail "the start of xmessage was not announced: $(cat "$WORK/startup.log")"
wait_message remove "$message_id" 5
log "the announcement of a program without startup notification ended when its window came"
log "passed"
