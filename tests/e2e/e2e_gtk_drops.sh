#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drops from GTK programs, whose drag source finds its target in a picture of
# the screen's windows that it keeps itself: a drag from a GTK 3 and a GTK 4
# window and from Thunar opens the folded bar, moves along its whole length
# with the insertion mark, and lands where it is dropped; a drag the bar
# refuses is refused, and nothing falls through to the window behind the bar.
# Under the window manager E2E_WM (see lib.sh).
source "$(dirname "$0")/lib.sh"
GTKHELPER=$(dirname "$0")/gtkhelper.py

saved_titles() {
  awk '/^\[Buttons.StrHolder1_Strings\]/{s=1; next} /^\[/{s=0} s && /^Item/{sub(/^Item[0-9]+=/, ""); print}' "$SETTINGS" 2>/dev/null |
    cut -d'|' -f1 | paste -sd,
}

wait_saved_titles() {
  for _ in $(seq 80); do [ "$(saved_titles)" = "$1" ] && return 0; sleep 0.05; done
  fail "saved titles are '$(saved_titles)', expected '$1'"
}

pixel() { convert "$ARTIFACTS/$E2E_NAME-$1.png" -format "%[pixel:p{$2,$3}]" info:; }

# Presses the button at $1 $2 and drags, as a hand does, to the corner pixel;
# the bar opens under the drag.
drag_from_to_corner() {
  local x=$1 y=$2 step
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in 9 8 6 4 2 1; do
    xdotool mousemove $((x * step / 10)) $((y * step / 10))
    sleep 0.08
  done
  xdotool mousemove 0 0
  wait_geometry_size 38
}

# Moves the drag along the open bar to $1, in steps.
move_along_bar_to() {
  local x
  for x in 3 10 30 60 90 $1; do
    xdotool mousemove "$x" 20
    sleep 0.08
  done
  sleep 0.4
}

# Starts a GTK drag source (GTK version $1) of file $2 and prints its window's
# middle as "X Y".
start_gtk_source() {
  /usr/bin/python3 "$GTKHELPER" drag "$1" "$2" >"$WORK/gtk$1.log" 2>&1 &
  GTK_PID=$!
  PIDS+=("$GTK_PID")
  local window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$GTK_PID" --name '^gtkdrag$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "the GTK $1 drag source did not appear: $(cat "$WORK/gtk$1.log")"
  xdotool windowmove --sync "$window" 500 400 2>/dev/null || true
  sleep 0.5
  local x y w h
  read -r x y w h <<<"$(geometry "$window")"
  SOURCE_X=$((x + w / 2))
  SOURCE_Y=$((y + h / 2))
}

wait_source_says() {
  for _ in $(seq 60); do grep -qx "$2" "$WORK/gtk$1.log" && return 0; sleep 0.05; done
  fail "the GTK $1 drag source did not say '$2': $(cat "$WORK/gtk$1.log")"
}

start_x
start_session_bus
mkdir -p "$WORK/files" "$(dirname "$SETTINGS")"
echo "minutes" >"$WORK/files/notes.txt"
echo "figures" >"$WORK/files/budget.csv"
echo "plan" >"$WORK/files/plan.txt"
printf '[Buttons.StrHolder1_Strings]\nCount=2\nItem0=First|/bin/true||||0|\nItem1=Second|/bin/true||||0|\n' >"$SETTINGS"
# A window under the corner that takes every drop it is given, as a
# desktop's icon view does: a drop that falls through lands there.
/usr/bin/python3 "$GTKHELPER" target "$WORK/fell-through" >"$WORK/target.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 200); do xdotool search --onlyvisible --name '^droptarget$' >/dev/null 2>&1 && break; sleep 0.05; done
target=$(xdotool search --onlyvisible --name '^droptarget$' | head -n1)
[ -n "$target" ] || fail "the drop target did not appear: $(cat "$WORK/target.log")"
xdotool windowmove --sync "$target" 0 0 2>/dev/null || true
log "the window behind the corner: $(geometry "$target")"
start_dovrane
wait_geometry "0 0 1 1"

for gtk in 3 4; do
  file=$([ "$gtk" = 3 ] && echo notes.txt || echo budget.csv)
  title=${file%.*}
  start_gtk_source "$gtk" "$WORK/files/$file"
  drag_from_to_corner "$SOURCE_X" "$SOURCE_Y"
  # Along the bar, past its last button (two, then three): the mark stands there.
  move_along_bar_to "$([ "$gtk" = 3 ] && echo 125 || echo 160)"
  screenshot "gtk$gtk-mark"
  [ "$(geometry "$BAR" | cut -d' ' -f4)" = 38 ] || fail "GTK $gtk: the bar folded under the drag"
  xdotool mouseup 1
  wait_source_says "$gtk" taken
  expected=$([ "$gtk" = 3 ] && echo "First,Second,notes" || echo "First,Second,notes,budget")
  wait_saved_titles "$expected"
  [ ! -e "$WORK/fell-through" ] || fail "GTK $gtk: the drop fell through to the window behind the bar"
  kill "$GTK_PID" 2>/dev/null || true
  wait "$GTK_PID" 2>/dev/null || true
  wait_geometry "0 0 1 1" 4
  log "GTK $gtk: a file dragged along the bar landed past its last button"
done

# The mark: the gap after the second button shows it while the drag is there.
screenshot_open() {
  for _ in 1 2 3; do
    xdotool mousemove 300 300
    sleep 0.1
    xdotool mousemove 0 0
    wait_geometry_size 38
    xdotool mousemove 200 20
    sleep 0.2
    screenshot "$1"
    [ "$(geometry "$BAR" | cut -d' ' -f4)" = 38 ] && return 0
  done
  fail "the bar folded during every screenshot"
}
screenshot_open plain
[ "$(pixel gtk3-mark 116 20)" != "$(pixel plain 116 20)" ] || fail "no insertion mark under the GTK 3 drag"

# A drag the bar refuses (plain text) is refused: the source hears so, and
# the window behind the bar gets nothing.
start_gtk_source 3 "text:not a file"
drag_from_to_corner "$SOURCE_X" "$SOURCE_Y"
move_along_bar_to 70
xdotool mouseup 1
wait_source_says 3 refused
sleep 0.5
[ ! -e "$WORK/fell-through" ] || fail "the refused drop fell through: $(cat "$WORK/fell-through")"
kill "$GTK_PID" 2>/dev/null || true
wait "$GTK_PID" 2>/dev/null || true
wait_geometry "0 0 1 1" 4
log "a drop the bar refuses was refused and did not fall through"

# Thunar: its window on a folder of one file; the file's icon is where
# selecting it changes the picture.
mkdir -p "$WORK/thunar"
cp "$WORK/files/plan.txt" "$WORK/thunar/plan.txt"
thunar "$WORK/thunar" >"$WORK/thunar.log" 2>&1 &
PIDS+=("$!")
thunar_window=
for _ in $(seq 300); do thunar_window=$(xdotool search --onlyvisible --name '^thunar - ' 2>/dev/null | head -n1 || true); [ -n "$thunar_window" ] && break; sleep 0.05; done
[ -n "$thunar_window" ] || fail "Thunar did not appear: $(tail -n5 "$WORK/thunar.log")"
xdotool windowmove --sync "$thunar_window" 300 200 2>/dev/null || true
xdotool windowactivate --sync "$thunar_window" 2>/dev/null || true
wait_active "$thunar_window"
sleep 1
import -window root "$ARTIFACTS/$E2E_NAME-thunar-before.png"
xdotool key ctrl+a
sleep 0.5
import -window root "$ARTIFACTS/$E2E_NAME-thunar-after.png"
# Above the status line, which names the selected file too.
read -r tx ty tw th <<<"$(geometry "$thunar_window")"
read -r iw ih ix iy <<<"$(convert "$ARTIFACTS/$E2E_NAME-thunar-before.png" "$ARTIFACTS/$E2E_NAME-thunar-after.png" \
  -compose difference -composite -crop "${tw}x$((th - 60))+$tx+$ty" +repage -threshold 10% -trim -format '%w %h %X %Y' info:)"
ix=$((tx + ${ix#+}))
iy=$((ty + ${iy#+}))
[ "$iw" -gt 8 ] && [ "$iw" -lt 300 ] || fail "the file's icon was not found in Thunar's window ($iw x $ih at $ix,$iy)"
log "Thunar shows the file at $ix,$iy ($iw x $ih)"
drag_from_to_corner $((ix + iw / 2)) $((iy + ih / 3))
move_along_bar_to 50
screenshot thunar-mark
xdotool mouseup 1
wait_saved_titles "plan,First,Second,notes,budget"
[ -e "$WORK/thunar/plan.txt" ] || fail "Thunar's drop moved the file away"
[ ! -e "$WORK/fell-through" ] || fail "Thunar's drop fell through: $(cat "$WORK/fell-through")"
log "Thunar: a file dragged to the bar landed before its first button"
log "passed"
