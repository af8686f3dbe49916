#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Customize from the menu: add a definition by typing a real program's path;
# the new button shows on the bar, and after Exit in the settings file. On the
# way: the browse for a program, opened and cancelled, leaves what it
# remembers in the program's state folder (the user's configuration holds the
# settings file only); a command line of nothing is refused in an error box,
# after which the refused text is selected, so the path typed next replaces
# it; the dialogs and the box carry the program's icon.
source "$(dirname "$0")/lib.sh"

make_recorder "$WORK/recorder" "$WORK/record"
start_x
start_dovrane
choose_menu_item c
customize=$(wait_window "Customize Dovrane")
wait_active "$customize"
screenshot customize
xdotool key --window "$customize" alt+a
specs=$(wait_window "Program Specifications")  # the dialog's caption
wait_active "$specs"
xdotool type --delay 5 "Hello"
xdotool key Tab
xdotool key alt+Down
browse=$(wait_window "Select Command Line")
wait_active "$browse"
xdotool key Escape
for _ in $(seq 60); do xdotool search --onlyvisible --name '^Select Command Line$' >/dev/null 2>&1 || break; sleep 0.05; done
wait_active "$specs"
xdotool type --delay 5 "no-such-program"
xdotool key Return
box=$(wait_window "Error")
screenshot refused
for w in "$customize" "$specs" "$box"; do
  icon=$(xprop -id "$w" _NET_WM_ICON)
  [[ $icon == "_NET_WM_ICON(CARDINAL) = "* ]] || fail "window $(xdotool getwindowname "$w") has no icon: $icon"
done
wait_active "$box"
xdotool key Return
for _ in $(seq 60); do xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 || break; sleep 0.05; done
wait_active "$specs"
xdotool type --delay 5 "$WORK/recorder"
xdotool key Tab
sleep 0.3
screenshot definition-dialog
xdotool key Return
for _ in $(seq 60); do xdotool search --onlyvisible --name '^Program Specifications$' >/dev/null 2>&1 || break; sleep 0.05; done
xdotool windowactivate --sync "$customize" key Return
for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the dialogs did not close"
wait_geometry "0 0 1 1" 2
xdotool mousemove 300 300
xdotool mousemove 0 0
wait_geometry "0 0 152 38" 2
screenshot new-button
choose_menu_item x
wait_exit "$DOVRANE_PID"
grep -q "^Item0=Hello|$WORK/recorder||" "$SETTINGS" || fail "definition not saved: $(cat "$SETTINGS")"
written=$(cd "$XDG_CONFIG_HOME" && find . -type f | sort)
[ "$written" = ./Dovrane.ini ] || fail "the configuration folder holds more than the settings file: $written"
elsewhere=$(find "$WORK" -name QtProject.conf -not -path "$XDG_STATE_HOME/dovrane/*")
[ -z "$elsewhere" ] || fail "Qt's own settings were written: $elsewhere"
log "passed"
