#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Logging in and out with a session manager (a small one on the session
# management library, SESSIONMANAGER): the program registers with it; at the
# end of the session it asks to be started again only while Start at Login
# is off (else the autostart entry starts it, once), saves and ends; a start
# by the session manager while a copy runs leaves that copy's bar folded and
# the keyboard where it was.
source "$(dirname "$0")/lib.sh"
SESSIONMANAGER=${SESSIONMANAGER:?the path of the sessionmanager helper}

start_x
# Appended to, so that the test can empty the file between its steps: a file
# opened without O_APPEND would go on at its old offset, after a run of NULs.
"$SESSIONMANAGER" "$WORK/sm-address" >>"$WORK/sm.log" 2>"$WORK/sm.err" &
SM_PID=$!
PIDS+=("$SM_PID")
wait_file "$WORK/sm-address"
export SESSION_MANAGER
SESSION_MANAGER=$(cat "$WORK/sm-address")

wait_sm_says() {
  for _ in $(seq 300); do grep -qxF "$1" "$WORK/sm.log" && return 0; sleep 0.05; done
  fail "the session manager did not hear '$1': $(cat "$WORK/sm.log")"
}

# Ends the session: the session manager asks the program to save itself for
# a logout and tells it to end once done. Prints the restart style it got.
end_session() {
  : >"$WORK/sm.log"
  kill -USR1 "$SM_PID"
  wait_sm_says "done 1"
  wait_exit "$DOVRANE_PID" 10
  sed -n 's/^property RestartStyleHint //p' "$WORK/sm.log" | tail -n1
}

log "Start at Login off: the session manager starts the program again"
start_dovrane
wait_sm_says registered
wait_geometry "0 0 1 1"
hint=$(end_session)
# 0: restart if running, 1: anyway, 2: immediately, 3: never.
[ "$hint" = 0 ] || fail "with Start at Login off the restart style is '$hint'"
grep -q '^property RestartCommand .*-session' "$WORK/sm.log" || fail "no restart command: $(cat "$WORK/sm.log")"
grep -q '^Visible=0' "$SETTINGS" || fail "the end of the session did not save: $(cat "$SETTINGS" 2>/dev/null)"

log "Start at Login on: the autostart entry starts it, the session manager does not"
: >"$WORK/sm.log"
start_dovrane
wait_sm_says registered
choose_menu_item l
wait_file "$XDG_CONFIG_HOME/autostart/org.dovrane.Dovrane.desktop"
wait_geometry "0 0 1 1" 4
hint=$(end_session)
[ "$hint" = 3 ] || fail "with Start at Login on the restart style is '$hint', not 3 (never)"

log "a start by the session manager beside the autostart one leaves the bar folded"
show_other_window 300x80+400+300 "another application"
other=$OTHER
start_dovrane
xdotool windowactivate "$other" 2>/dev/null || true
wait_active "$other"
for round in 1 2 3; do
  rc=0
  timeout 20 "$DOVRANE" -session "1restart$round" >"$WORK/later.out" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "round $round: 'dovrane -session' exited $rc: $(cat "$WORK/later.out")"
  sleep 1
  [ "$(geometry "$BAR")" = "0 0 1 1" ] || fail "round $round: a start by the session manager opened the bar"
  [ "$(xdotool getactivewindow)" = "$other" ] || fail "round $round: a start by the session manager took the keyboard"
done
kill -0 "$DOVRANE_PID" || fail "the first copy ended"
log "passed"
