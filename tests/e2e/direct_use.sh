# A file dragged from another program's window onto the corner opens the bar
# and lands where it is dropped; a button dragged along the bar moves there.
# Both reach the settings file while Dovrane still runs.
source "$(dirname "$0")/lib.sh"
DRAGSOURCE=${2:?usage: $0 path/to/dovrane path/to/e2e_dragsource}

# The definitions in the settings file, one a line.
saved_items() {
  awk '/^\[Buttons.StrHolder1_Strings\]/{s=1; next} /^\[/{s=0} s && /^Item/{sub(/^Item[0-9]+=/, ""); print}' "$SETTINGS"
}

# Waits until the saved definitions' titles are $1 (blank-separated).
wait_saved_titles() {
  local want=$1 got i
  for i in $(seq 100); do
    got=$(saved_items 2>/dev/null | cut -d'|' -f1 | paste -sd' ')
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  fail "saved titles are '$got', expected '$want'"
}

start_x
mkdir -p "$WORK/files"
echo "minutes" >"$WORK/files/meeting notes.txt"
mkdir -p "$(dirname "$SETTINGS")"
printf '[Buttons.StrHolder1_Strings]\nCount=2\nItem0=First|/bin/true||||0|\nItem1=Second|/bin/true||||0|\n' >"$SETTINGS"
start_dovrane
wait_geometry "0 0 1 1"

"$DRAGSOURCE" "$WORK/files/meeting notes.txt" >"$WORK/dragsource.log" 2>&1 &
PIDS+=($!)
source_window=
for i in $(seq 100); do source_window=$(xdotool search --onlyvisible --name '^dragsource$' 2>/dev/null | head -n1 || true); [ -n "$source_window" ] && break; sleep 0.05; done
[ -n "$source_window" ] || fail "the drag source did not appear"
sleep 0.3

# Drag the file to the corner pixel: the bar opens under the drag.
xdotool mousemove 500 360
sleep 0.1
xdotool mousedown 1
for x in 490 470 400 300 200 100 20 5; do xdotool mousemove "$x" $((x / 3)); sleep 0.05; done
xdotool mousemove 0 0
wait_geometry "0 0 188 38" 3
# It stays open while the drag rests on it, past the timer's two seconds.
xdotool mousemove 60 12
sleep 2.5
[ "$(geometry "$BAR" | cut -d' ' -f4)" = 38 ] || fail "the bar folded under a resting drag"
# Dropped past the last button: a third definition at the end.
xdotool mousemove 120 12
sleep 0.2
xdotool mousemove 125 12
sleep 0.3
screenshot drop-mark
xdotool mouseup 1
wait_saved_titles "First Second meeting notes"
saved_items | grep -qxF "meeting notes|$WORK/files/meeting notes.txt|||$WORK/files/meeting notes.txt|0|" \
  || fail "the dropped definition is '$(saved_items | tail -n1)'"
wait_geometry "0 0 224 38" 2
screenshot dropped

# Drag the first button past the last one: it moves to the end.
xdotool mousemove 300 300
sleep 0.1
xdotool mousemove 0 0
wait_geometry_size 38
xdotool mousemove 55 12
sleep 0.2
xdotool mousedown 1
for x in 60 70 90 120 150 160; do xdotool mousemove "$x" 12; sleep 0.05; done
sleep 0.3
xdotool mouseup 1
wait_saved_titles "Second meeting notes First"
kill -0 "$DOVRANE_PID" 2>/dev/null || fail "Dovrane ended"
screenshot reordered

# A press and release without movement is still a click that starts the program.
xdotool mousemove 300 300
sleep 0.1
xdotool mousemove 0 0
wait_geometry_size 38
xdotool mousemove 55 12 click 1
wait_geometry "0 0 1 1" 3
log "passed"
