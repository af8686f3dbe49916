#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Direct use of the bar with a real drag from another program's window: a file
# dragged to the corner opens the bar, which stays open under the resting drag
# and takes the file where it is dropped, with a mark there while dragging; a
# button dragged along the bar moves there, one dropped off the bar stays; a
# press without movement still starts the program. Every change is in the
# settings file while Dovrane still runs.
source "$(dirname "$0")/lib.sh"
DRAGSOURCE=${DRAGSOURCE:?the path of the e2e_dragsource helper}

# The definitions of the first bar in the settings file, one a line.
saved_items() {
  awk '/^\[Buttons.StrHolder1_Strings\]/{s=1; next} /^\[/{s=0} s && /^Item/{sub(/^Item[0-9]+=/, ""); print}' "$SETTINGS"
}

saved_titles() { saved_items 2>/dev/null | cut -d'|' -f1 | paste -sd,; }

# Waits until the saved titles are $1 (comma-separated).
wait_saved_titles() {
  for _ in $(seq 60); do
    [ "$(saved_titles)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "saved titles are '$(saved_titles)', expected '$1'"
}

# A pixel of screenshot $1 as ImageMagick names its colour.
pixel() { convert "$ARTIFACTS/$E2E_NAME-$1.png" -format "%[pixel:p{$2,$3}]" info:; }

# Opens the bar by touching the corner pixel and moves to $1 $2 on it.
open_bar() {
  xdotool mousemove 300 300
  sleep 0.05
  xdotool mousemove 0 0
  wait_geometry_size 38
  xdotool mousemove "$1" "$2"
  sleep 0.2
}

# Takes screenshot $1 of the bar open at geometry $2. The bar folds by its
# timer a second after the pointer rested on it, maybe before a slow
# screenshot is done: then it is taken again.
screenshot_open_bar() {
  for _ in 1 2 3; do
    open_bar 200 20
    wait_geometry "$2" 2
    screenshot "$1"
    [ "$(geometry "$BAR")" = "$2" ] && return 0
  done
  fail "the bar folded during every screenshot"
}

# Drags the pressed pointer to the corner pixel in steps, as a hand does, and
# waits for the bar to open under the drag.
drag_to_corner() {
  local step
  for step in 8 6 4 2 1; do
    xdotool mousemove $((SOURCE_X * step / 10)) $((SOURCE_Y * step / 10))
    sleep 0.05
  done
  xdotool mousemove 0 0
  wait_geometry_size 38
}

# Ends the drag source after it was told that drop number $1 was taken.
end_drag_source() {
  [ "$(grep -c '^copied$' "$WORK/dragsource.log")" = "$1" ] || fail "the drag source was not told of drop $1 taken"
  kill "$DRAG_PID" 2>/dev/null || true
  wait "$DRAG_PID" 2>/dev/null || true
}

start_x
mkdir -p "$WORK/files/Projects"
echo "minutes" >"$WORK/files/meeting notes.txt"
echo "figures" >"$WORK/files/budget.csv"
mkdir -p "$(dirname "$SETTINGS")"
make_recorder "$WORK/first" "$WORK/first.record"
printf '[Buttons.StrHolder1_Strings]\nCount=2\nItem0=First|%s||||0|\nItem1=Second|/bin/true||||0|\n' "$WORK/first" >"$SETTINGS"
start_dovrane
wait_geometry "0 0 1 1"

# A file dragged to the corner opens the bar, which stays open while the drag
# rests on it, past the timer's two seconds.
start_drag_of "$WORK/files/meeting notes.txt"
drag_to_corner
xdotool mousemove 60 12
sleep 2.5
[ "$(geometry "$BAR" | cut -d' ' -f4)" = 38 ] || fail "the bar folded under a resting drag"
# Past the last button: the mark stands after it, and the file lands there.
xdotool mousemove 120 12
sleep 0.1
xdotool mousemove 125 12
sleep 0.3
screenshot drop-mark
xdotool mouseup 1
wait_saved_titles "First,Second,meeting notes"
saved_items | grep -qxF "meeting notes|$WORK/files/meeting notes.txt|||$WORK/files/meeting notes.txt|0|" ||
  fail "the dropped definition is '$(saved_items | tail -n1)'"
screenshot_open_bar dropped "0 0 224 38"
# The mark filled the gap after the second button; the new button shows an
# icon: more than one colour in its middle.
[ "$(pixel drop-mark 116 20)" != "$(pixel dropped 116 20)" ] || fail "no insertion mark while dragging"
colours=$(convert "$ARTIFACTS/$E2E_NAME-dropped.png" -crop 20x20+124+9 -format %k info:)
[ "$colours" -gt 1 ] || fail "the dropped button shows no icon"
end_drag_source 1
log "a file dropped past the last button was added and saved"

# More drops, each from the folded bar: a race shows only now and then.
wait_geometry "0 0 1 1" 4
start_drag_of "$WORK/files/budget.csv"
drag_to_corner
xdotool mousemove 50 12
sleep 0.2
xdotool mouseup 1
wait_saved_titles "budget,First,Second,meeting notes"
end_drag_source 2
wait_geometry "0 0 1 1" 4
start_drag_of "$WORK/files/Projects"
drag_to_corner
xdotool mousemove 120 12
sleep 0.2
xdotool mouseup 1
wait_saved_titles "budget,First,Projects,Second,meeting notes"
open_bar 200 20
wait_geometry "0 0 296 38" 2
end_drag_source 3
log "a file dropped before the first button and a folder between two were added and saved"

# The first button dragged past the last one moves to the end.
open_bar 60 12
xdotool mousedown 1
for x in 65 80 120 180 240 280; do xdotool mousemove "$x" 12; sleep 0.05; done
sleep 0.2
xdotool mouseup 1
wait_saved_titles "First,Projects,Second,meeting notes,budget"
kill -0 "$DOVRANE_PID" 2>/dev/null || fail "Dovrane ended"
sleep 0.2
screenshot reordered
log "a button dragged past the last one moved to the end"

# A button dropped off the bar stays where it was.
open_bar 60 12
xdotool mousedown 1
for x in 65 80 120 200 300; do xdotool mousemove "$x" $((x + 100)); sleep 0.05; done
sleep 0.2
xdotool mouseup 1
sleep 0.5
[ "$(saved_titles)" = "First,Projects,Second,meeting notes,budget" ] || fail "a drop off the bar changed the bar: '$(saved_titles)'"
wait_geometry "0 0 1 1" 4

# A press and release without movement is still a click that starts the
# program.
open_bar 60 12
xdotool click 1
wait_file "$WORK/first.record" 2
[ "$(saved_titles)" = "First,Projects,Second,meeting notes,budget" ] || fail "a click changed the bar: '$(saved_titles)'"
log "passed"
