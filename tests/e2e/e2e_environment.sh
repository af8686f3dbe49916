#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A started program gets the environment the program was given, less the
# session manager's one-time DESKTOP_AUTOSTART_ID, whichever way it starts: a
# program file, a desktop entry, a document, a folder and a web address from
# the bar, and a line of the Run dialog. In a Wayland session the program runs
# on the X server (Xwayland) without handing that choice on: the started
# programs get no QT_QPA_PLATFORM unless the user set one. On an X display
# each start is announced for startup notification: the program gets a
# DESKTOP_STARTUP_ID of its own start, stamped with the X server's time of the
# click or key that started it, and never the one the launcher was started
# with.
source "$(dirname "$0")/lib.sh"
STARTUPWATCH=${STARTUPWATCH:?the path of the e2e_startupwatch helper}

# A real program that writes its environment (env) to the file it is given.
cat >"$WORK/envrec" <<'SCRIPT'
#!/bin/sh
env >"$1.tmp"
mv "$1.tmp" "$1"
SCRIPT
chmod +x "$WORK/envrec"

# Desktop entries that run it: one started from the bar, and the default
# applications of plain text, folders and web addresses.
mkdir -p "$XDG_DATA_HOME/applications" "$WORK/folder"
entry() {
  printf '%s\n' '[Desktop Entry]' 'Type=Application' "Name=$1" "Exec=$WORK/envrec $WORK/env-$1 $2" \
    >"$XDG_DATA_HOME/applications/envrec-$1.desktop"
  chmod +x "$XDG_DATA_HOME/applications/envrec-$1.desktop"
}
entry entry ""
entry document %f
entry folder %f
entry web %u
printf '%s\n' '[Default Applications]' 'text/plain=envrec-document.desktop' 'inode/directory=envrec-folder.desktop' \
  'x-scheme-handler/https=envrec-web.desktop' >"$XDG_CONFIG_HOME/mimeapps.list"
echo "a document" >"$WORK/document.txt"

cat >"$SETTINGS" <<INI
[Buttons.StrHolder1_Strings]
Count=5
Item0=Program|$WORK/envrec|$WORK/env-program|||0|
Item1=Entry|$XDG_DATA_HOME/applications/envrec-entry.desktop||||0|
Item2=Document|$WORK/document.txt||||0|
Item3=Folder|$WORK/folder||||0|
Item4=Web|https://www.example.invalid/page||||0|
INI

# The variables that the shell that runs a program, or GIO for an entry it
# starts, set of their own.
comparable() { grep -v -E '^(PWD|OLDPWD|SHLVL|_|GIO_LAUNCHED_DESKTOP_FILE|GIO_LAUNCHED_DESKTOP_FILE_PID)=' | sort; }

# The X server's time now.
server_time() { "$STARTUPWATCH" --time || fail "the X server's time could not be read"; }

# Clicks program button $1 (counted from 0) and waits for the environment
# file $2. Sets BEFORE_CLICK and AFTER_RUN to the X server's times just
# before the click and once the program has run.
start_button() {
  xdotool mousemove 300 300
  sleep 0.05
  xdotool mousemove 0 0
  wait_geometry_size 38
  xdotool mousemove $((62 + 36 * $1)) 19
  BEFORE_CLICK=$(server_time)
  xdotool click 1
  wait_file "$2"
  AFTER_RUN=$(server_time)
}

# The environment file $1 holds what the program was given ($2), less
# DESKTOP_AUTOSTART_ID, and the startup id of a start by dovrane of the
# program envrec between the X server's times $3 and $4:
# dovrane/envrec/<process id>-<sequence>-<host>_TIME<time>.
check_environment() {
  local expected ids time
  ids=$(grep '^DESKTOP_STARTUP_ID=' "$1" || true)
  [[ "$ids" =~ ^DESKTOP_STARTUP_ID=dovrane/envrec/"$DOVRANE_PID"-[0-9]+-"$(hostname)"_TIME([0-9]+)$ ]] ||
    fail "$(basename "$1"): no startup id of this start: '$ids'"
  time=${BASH_REMATCH[1]}
  [ "$time" -ge "$3" ] && [ "$time" -le "$4" ] ||
    fail "$(basename "$1"): the startup id's time $time is not the start's (between $3 and $4)"
  expected=$(grep -v -E '^DESKTOP_(AUTOSTART|STARTUP)_ID=' "$2" | comparable)
  diff <(echo "$expected") <(grep -v '^DESKTOP_STARTUP_ID=' "$1" | comparable) >"$WORK/env.diff" ||
    fail "$(basename "$1"): the environment differs from the one the program was given (< given, > started): $(cat "$WORK/env.diff")"
}

start_x
# A Wayland session's variables (the program runs on the X server all the
# same), a session manager's start-up id, the startup id of the launcher's own
# start and a variable of the user's own.
unset QT_QPA_PLATFORM
export WAYLAND_DISPLAY=wayland-e2e-none DESKTOP_AUTOSTART_ID=10d2e4f5a6b7-e2e DOVRANE_E2E_OWN="the user's own"
export DESKTOP_STARTUP_ID=e2e-desktop/dovrane/1-0-e2e_TIME1
env >"$WORK/given"
start_dovrane
names=(program entry document folder web) # the buttons, in order
for button in "${!names[@]}"; do
  name=${names[$button]}
  start_button "$button" "$WORK/env-$name"
  check_environment "$WORK/env-$name" "$WORK/given" "$BEFORE_CLICK" "$AFTER_RUN"
  grep -qx "DOVRANE_E2E_OWN=the user's own" "$WORK/env-$name" || fail "$name: the user's variable was lost"
  grep -q '^QT_QPA_PLATFORM=' "$WORK/env-$name" && fail "$name: started with the program's own platform choice"
  grep -qx "WAYLAND_DISPLAY=wayland-e2e-none" "$WORK/env-$name" || fail "$name: WAYLAND_DISPLAY was lost"
  grep -qx "DISPLAY=$DISPLAY" "$WORK/env-$name" || fail "$name: DISPLAY was lost"
  log "$name: started with the environment the program was given, less DESKTOP_AUTOSTART_ID, and its own startup id"
done

choose_menu_item r
run=$(wait_window Run)
wait_active "$run"
xdotool type --delay 5 "$WORK/envrec $WORK/env-run"
after=$(server_time)
xdotool key Return
wait_file "$WORK/env-run"
check_environment "$WORK/env-run" "$WORK/given" "$after" "$(server_time)"
log "run: started with the environment the program was given, less DESKTOP_AUTOSTART_ID, and its own startup id"
choose_menu_item x
wait_exit "$DOVRANE_PID"

# A platform the user chose is the user's own variable: it is handed on.
export QT_QPA_PLATFORM=xcb
env >"$WORK/given-platform"
rm -f "$WORK/env-program"
start_dovrane
start_button 0 "$WORK/env-program"
check_environment "$WORK/env-program" "$WORK/given-platform" "$BEFORE_CLICK" "$AFTER_RUN"
grep -qx 'QT_QPA_PLATFORM=xcb' "$WORK/env-program" || fail "the user's QT_QPA_PLATFORM was not handed on"
choose_menu_item x
wait_exit "$DOVRANE_PID"
log "passed"
