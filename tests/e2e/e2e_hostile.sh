#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hostile files (under openbox, or the window manager E2E_WM names): a settings file
# with CR line ends naming a desktop entry whose icon is a named pipe, a
# compressed SVG that inflates to 200 MB and a bar of 300 buttons. The program
# starts every time (several starts, since a hang may show only now and then),
# reads and keeps everything, keeps its bar at the corner, and ends promptly
# on signals even when its save fails.
source "$(dirname "$0")/lib.sh"

FILES=$WORK/files
mkdir -p "$FILES"
mkfifo "$FILES/pipe.png"
printf '[Desktop Entry]\nType=Application\nName=Pipe\nExec=true\nIcon=%s\n' "$FILES/pipe.png" >"$FILES/pipe-icon.desktop"
{
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><rect width="32" height="32" fill="#f0f"/></svg>'
  head -c $((200 * 1024 * 1024)) /dev/zero | tr '\0' ' '
} | gzip -1 >"$FILES/bomb.svgz"

write_settings() {
  {
    printf '[Buttons.StrHolder1_Strings]\nCount=3\n'
    printf 'Item0=Pipe|/bin/true|||%s|0|\n' "$FILES/pipe-icon.desktop"
    printf 'Item1=Bomb|/bin/true|||%s|0|\n' "$FILES/bomb.svgz"
    printf 'Item2=Plain|/bin/true||||0|\n'
    printf '[Buttons.StrHolder2_Strings]\nCount=300\n'
    for i in $(seq 0 299); do printf 'Item%d=P%d|/bin/true||||0|\n' "$i" "$i"; done
    printf '[Buttons.StrHolder4_Strings]\nCount=3\nItem0=Work\nItem1=Many\nItem2=Tools\n'
  } | tr '\n' '\r' >"$SETTINGS"
}

# Starts the program, opens bar 1 and bar 2, and ends it with SIGTERM.
start_open_and_end() {
  start_dovrane
  wait_geometry "0 0 1 1"
  xdotool mousemove 300 300
  xdotool mousemove 0 0
  wait_geometry "0 0 224 38" 3
  xdotool mousemove 22 32 click 1   # bar 2: 300 buttons, wider than the screen
  wait_geometry "0 0 1024 38" 3
  [ -z "${1:-}" ] || screenshot "$1"
  kill -TERM "$DOVRANE_PID"
  wait_exit "$DOVRANE_PID"
}

wm=${E2E_WM:-openbox}
start_x
write_settings
start_open_and_end "$wm-wide-bar"
start_open_and_end
start_open_and_end
# Nothing was lost, and the file now has LF line ends.
grep -q "^Item0=Pipe|/bin/true|||$FILES/pipe-icon.desktop|0|\$" "$SETTINGS" || fail "bar 1 lost"
grep -q '^Item299=P299|/bin/true||||0|$' "$SETTINGS" || fail "bar 2 lost"
grep -q '^Item2=Tools$' "$SETTINGS" || fail "bar names lost"
[ "$(grep -c '^\[Buttons.StrHolder' "$SETTINGS")" = 3 ] || fail "sections repeated or lost"

# Temporary files of killed saves: the old one goes, a fresh one stays.
printf '[Buttons]\nVisi' >"$XDG_CONFIG_HOME/.Dovrane.ini.Ab12Cd"
touch -d '2 hours ago' "$XDG_CONFIG_HOME/.Dovrane.ini.Ab12Cd"
printf '[Buttons]\nVisi' >"$XDG_CONFIG_HOME/.Dovrane.ini.Fresh1"
start_dovrane
kill -TERM "$DOVRANE_PID"
wait_exit "$DOVRANE_PID"
[ ! -e "$XDG_CONFIG_HOME/.Dovrane.ini.Ab12Cd" ] || fail "stale temporary file kept"
[ -e "$XDG_CONFIG_HOME/.Dovrane.ini.Fresh1" ] || fail "fresh temporary file removed"
rm -f "$XDG_CONFIG_HOME/.Dovrane.ini.Fresh1"

# A save that fails at a signal (a file that is no text is never replaced):
# reported on standard error, no box waits, repeated signals add nothing.
printf '[Buttons.StrHolder1_Strings]\nCount=1\nItem0=A|/bin/true||||0|\n\0binary\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/settings.before"
start_dovrane
for _ in 1 2 3 4 5; do kill -TERM "$DOVRANE_PID" 2>/dev/null || true; done
wait_exit "$DOVRANE_PID" 5
cmp -s "$SETTINGS" "$WORK/settings.before" || fail "the settings file changed"
grep -q '^Dovrane: Unable to write to Dovrane.ini.$' "$WORK/dovrane.log" || fail "no message on standard error"
log "passed"
