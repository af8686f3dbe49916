#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installed applications and a button's menu, with a real desktop entry that
# offers an action: Add Application lists the entry among the installed ones
# and the one typed for is added and saved at once; a right click on its
# button opens its menu, and its action starts the program the action names.
source "$(dirname "$0")/lib.sh"

make_recorder "$WORK/recorder" "$WORK/record"
# An installed entry with an action, in a data folder of the test's own in
# front of the system's (which holds the file types); one the desktop's
# menus hide must not be offered.
mkdir -p "$WORK/xdg/applications"
cat >"$WORK/xdg/applications/dovrane-e2e-notes.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Dovrane Test Notes
GenericName=Note Taker
Keywords=jotting;
Icon=accessories-text-editor
Exec=$WORK/recorder main %F
Actions=write-file;

[Desktop Action write-file]
Name=Write File
Exec=$WORK/recorder action-ran
ENTRY
cat >"$WORK/xdg/applications/dovrane-e2e-hidden.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Dovrane Test Hidden
Keywords=jotting;
NoDisplay=true
Exec=$WORK/recorder hidden
ENTRY
export XDG_DATA_DIRS=$WORK/xdg:/usr/share

start_x
start_dovrane

# Add Application, from the bar's menu: the search finds the entry by its keyword.
choose_menu_item p
dialog=$(wait_window "Add Application")
wait_active "$dialog"
xdotool type --delay 5 "JOTT"
sleep 0.3
screenshot add-application
xdotool key Return
for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
[ -z "$(other_windows)" ] || fail "the dialog did not close"
entry=$WORK/xdg/applications/dovrane-e2e-notes.desktop
for _ in $(seq 60); do grep -q "^Item0=Dovrane Test Notes|$entry|" "$SETTINGS" 2>/dev/null && break; sleep 0.05; done
grep -q "^Item0=Dovrane Test Notes|$entry|" "$SETTINGS" || fail "the application was not saved: $(cat "$SETTINGS" 2>&1)"
grep -q "Hidden" "$SETTINGS" && fail "an entry hidden from menus was added"

# Its button's menu, by the right button, and the entry's action.
wait_geometry "0 0 1 1" 3
xdotool mousemove 300 300
sleep 0.05
xdotool mousemove 0 0
wait_geometry "0 0 152 38" 2
# As a person does: onto the button, then the click.
xdotool mousemove 62 19
sleep 0.2
xdotool click 3
wait_popup_menu "the right button opened no menu on the program button"
sleep 0.3
screenshot button-menu
# The bar stays open under its menu, past the time it would fold.
sleep 2.5
[ "$(geometry "$BAR")" = "0 0 152 38" ] || fail "the bar folded under its button's menu: $(geometry "$BAR")"
[ -n "$(popup_menu)" ] || fail "the button's menu closed by itself"
# The first entry is the action.
xdotool key Down Return
wait_file "$WORK/record"
[ "$(tail -n +2 "$WORK/record")" = "<action-ran>" ] || fail "the action started: $(cat "$WORK/record")"
wait_geometry "0 0 1 1" 2
log "passed"
