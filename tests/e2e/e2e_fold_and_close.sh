# The bar leaves nothing behind: a button's tooltip goes when the bar folds,
# and the bar closed through the window manager (Alt+F4) ends the program as
# Exit does, saving first; a new start brings the bar back.
source "$(dirname "$0")/lib.sh"

# The program's tooltip windows on screen.
tooltips() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$DOVRANE_PID" 2>/dev/null || true); do
    [ "$w" = "$BAR" ] && continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && echo "$w"
  done
  true
}

start_x
mkdir -p "$(dirname "$SETTINGS")"
printf '[Buttons.StrHolder1_Strings]\nCount=1\nItem0=Editor|/bin/true||||0|\n' >"$SETTINGS"
start_dovrane
wait_geometry "0 0 1 1"

for round in 1 2 3; do
  # The pointer rests on the button until its tooltip shows; the bar folds
  # by its timer under it.
  xdotool mousemove 300 300
  sleep 0.1
  xdotool mousemove 0 0
  wait_geometry_size 38
  xdotool mousemove 60 20
  for i in $(seq 60); do [ -n "$(tooltips)" ] && break; sleep 0.05; done
  [ -n "$(tooltips)" ] || fail "round $round: no tooltip over the button"
  wait_geometry "0 0 1 1" 4
  sleep 0.2
  [ -z "$(tooltips)" ] || { screenshot tooltip-left; fail "round $round: the tooltip outlived the bar"; }
  xdotool mousemove 400 400
done
log "a button's tooltip went with the folding bar"

# Closed through the window manager while open and active.
[ "$E2E_WM" = openbox ] || { log "passed"; exit 0; }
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
