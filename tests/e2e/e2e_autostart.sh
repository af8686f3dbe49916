#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start at Login from the command menu: the autostart entry appears with the
# program's absolute path and passes desktop-file-validate, goes again, and the
# menu follows a change made by hand; a folder that cannot be written gives
# the error box and changes nothing.
source "$(dirname "$0")/lib.sh"

ENTRY=$XDG_CONFIG_HOME/autostart/org.dovrane.Dovrane.desktop
program=$(readlink -f "$DOVRANE")

wait_gone() {
  for _ in $(seq 100); do [ ! -e "$1" ] && return 0; sleep 0.05; done
  fail "$1 is still there"
}

start_x
start_dovrane

log "on: the entry starts this program by its absolute path"
choose_menu_item l
wait_file "$ENTRY"
grep -qxF "Exec=$program" "$ENTRY" || fail "the entry does not start $program: $(cat "$ENTRY")"
messages=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop-file-validate: $messages"
[ -z "$messages" ] || fail "desktop-file-validate says: $messages"

log "off: the entry goes"
choose_menu_item l
wait_gone "$ENTRY"

log "the menu follows a change made by hand"
printf '[Desktop Entry]\nType=Application\nName=Dovrane\nExec=%s\n' "$program" >"$ENTRY"
choose_menu_item l  # shown checked, so this turns it off
wait_gone "$ENTRY"
choose_menu_item l
wait_file "$ENTRY"
rm "$ENTRY"
choose_menu_item l  # shown unchecked again, so this turns it on
wait_file "$ENTRY"
choose_menu_item l
wait_gone "$ENTRY"

log "a folder that cannot be written: the error box says so, nothing changes"
rmdir "$XDG_CONFIG_HOME/autostart"
echo "not a folder" >"$XDG_CONFIG_HOME/autostart"
choose_menu_item l
box=$(wait_window Dovrane)
wait_active "$box"
screenshot error-box
xdotool key Return
for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the error box did not close"
[ "$(cat "$XDG_CONFIG_HOME/autostart")" = "not a folder" ] || fail "the file in the folder's place changed"

choose_menu_item x
wait_exit "$DOVRANE_PID"
log "passed"
