#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Run dialog starts a typed command line with its parameters, and the line
# lands at the top of the history in the settings file.
source "$(dirname "$0")/lib.sh"

make_recorder "$WORK/recorder" "$WORK/record"
start_x
start_dovrane
choose_menu_item r
run=$(wait_window Run)
wait_active "$run"
wait_geometry "0 0 1 1" 1
line="$WORK/recorder alpha 'two words'"
xdotool type --delay 5 "$line"
screenshot run-dialog
xdotool key Return
wait_file "$WORK/record"
expected=$(printf '%s\n' "$(pwd)" '<alpha>' '<two words>')
[ "$(cat "$WORK/record")" = "$expected" ] || fail "recorded: $(cat "$WORK/record")"
for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
grep -A3 '^\[RunList.comboFileName_Items\]' "$SETTINGS" | grep -qxF "Item0=$line" || fail "history not saved: $(cat "$SETTINGS")"
choose_menu_item x
wait_exit "$DOVRANE_PID"
log "passed"
