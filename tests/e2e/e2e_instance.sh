#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One copy per user and display, and the commands of the command line: a
# second start opens the first bar, --run and --customize open their dialogs in
# the copy that runs, --quit saves as Exit does, starts at the same moment leave
# one copy, and a copy killed with SIGKILL does not hold up the next.
source "$(dirname "$0")/lib.sh"

# The visible bars at the corner, of any process.
bars_at_corner() {
  local w n=0
  for w in $(xdotool search --all --onlyvisible --name '^Dovrane$' 2>/dev/null || true); do
    [ "$(geometry "$w" | cut -d' ' -f1,2)" = "0 0" ] && n=$((n + 1))
  done
  echo "$n"
}

# Runs a later start with the given options; it must end with code 0, quietly.
later_start() {
  local rc=0
  timeout 20 "$DOVRANE" "$@" >"$WORK/later.out" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "'dovrane $*' exited $rc: $(cat "$WORK/later.out")"
  [ ! -s "$WORK/later.out" ] || fail "'dovrane $*' printed: $(cat "$WORK/later.out")"
}

wait_focus() {
  for _ in $(seq 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0; sleep 0.05; done
  fail "window $1 does not have the keyboard focus (focus: $(xdotool getwindowfocus 2>/dev/null || true))"
}

start_x
start_dovrane
xdotool mousemove 500 400
wait_geometry "0 0 1 1"

log "a plain second start opens the first bar and gives it the keyboard"
for round in 1 2 3; do
  later_start
  wait_geometry "0 0 116 38" 3
  wait_focus "$BAR"
  [ "$(bars_at_corner)" = 1 ] || fail "round $round: $(bars_at_corner) bars at the corner"
  screenshot "opened-$round"
  xdotool key Escape
  wait_geometry "0 0 1 1" 2
done

log "--open opens the bar, which folds again by its timer"
later_start --open
wait_geometry "0 0 116 38" 3
wait_geometry "0 0 1 1" 4

log "--run and --customize open their dialogs in the copy that runs"
later_start --run
run=$(wait_window Run)
wait_active "$run"
xdotool key Escape
for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the Run dialog did not close"
later_start --customize
customize=$(wait_window "Customize Dovrane")
wait_active "$customize"
screenshot customize
xdotool key Escape
for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the Customize dialog did not close"

log "commands handed over while a dialog is open bring it to the front instead of opening another"
later_start --customize
customize=$(wait_window "Customize Dovrane")
for command in --customize --run --customize --run --customize; do
  later_start "$command"
done
sleep 0.5
dialogs=$(xdotool search --all --onlyvisible --name '^(Customize Dovrane|Run)$' 2>/dev/null | wc -l)
[ "$dialogs" = 1 ] || fail "$dialogs dialogs are open after five more commands"
wait_active "$customize"
xdotool key Escape
for i in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the Customize dialog did not close"

log "every spelling of the display reaches the copy that runs"
number=${DISPLAY#*:}
number=${number%%.*}
for spelling in "unix:$number" ":$number.0" ":0$number" "localhost:$number" "127.0.0.1:$number" \
  "$(hostname):$number"; do
  DISPLAY=$spelling later_start
  wait_geometry "0 0 116 38" 3
  [ "$(bars_at_corner)" = 1 ] || fail "DISPLAY=$spelling: $(bars_at_corner) bars at the corner"
  xdotool key Escape
  wait_geometry "0 0 1 1" 2
done

log "--quit ends the copy that runs as Exit does, and returns once it has saved"
rm -f "$SETTINGS"
later_start --quit
[ -s "$SETTINGS" ] || fail "--quit returned before the settings file was saved"
grep -qx 'Visible=1' "$SETTINGS" || fail "--quit did not save as Exit does: $(cat "$SETTINGS")"
kill -0 "$DOVRANE_PID" 2>/dev/null && fail "the copy still runs after --quit"
wait_exit "$DOVRANE_PID"

log "--quit with no copy running ends quietly and starts nothing"
rm -f "$SETTINGS"
later_start --quit
[ ! -e "$SETTINGS" ] || fail "--quit with no copy running wrote the settings file"
[ "$(bars_at_corner)" = 0 ] || fail "--quit started a bar"

log "--run with no copy running starts one and opens the Run dialog"
"$DOVRANE" --run >"$WORK/dovrane.log" 2>&1 &
DOVRANE_PID=$!
PIDS+=("$DOVRANE_PID")
run=$(wait_window Run)
[ "$(bars_at_corner)" = 1 ] || fail "--run started $(bars_at_corner) bars"
xdotool key Escape
later_start --quit
wait_exit "$DOVRANE_PID"

log "a copy killed with SIGKILL does not hold up the next start"
for round in 1 2 3; do
  start_dovrane
  kill -KILL "$DOVRANE_PID"
  wait_exit "$DOVRANE_PID"
  started=$(date +%s%N)
  start_dovrane
  elapsed=$((($(date +%s%N) - started) / 1000000))
  log "round $round: the next copy's bar appeared after $elapsed ms"
  [ "$(bars_at_corner)" = 1 ] || fail "round $round: $(bars_at_corner) bars"
  later_start --quit
  wait_exit "$DOVRANE_PID"
done

log "copies started at the same moment leave one running"
for round in 1 2 3; do
  pids=()
  for i in 1 2 3 4; do
    "$DOVRANE" >"$WORK/simultaneous-$i.log" 2>&1 &
    pids+=($!)
    PIDS+=($!)
  done
  alive=4
  for _ in $(seq 200); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=$((alive + 1)); done
    [ "$alive" = 1 ] && break
    sleep 0.05
  done
  [ "$alive" = 1 ] || fail "round $round: $alive copies run"
  for _ in $(seq 100); do [ "$(bars_at_corner)" = 1 ] && break; sleep 0.05; done
  [ "$(bars_at_corner)" = 1 ] || fail "round $round: $(bars_at_corner) bars at the corner"
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null && continue
    rc=0
    wait "$pid" || rc=$?
    [ "$rc" = 0 ] || fail "round $round: a later copy exited $rc: $(cat "$WORK"/simultaneous-*.log)"
  done
  later_start --quit
  for pid in "${pids[@]}"; do wait_exit "$pid"; done
done
log "passed"
