#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon's menu, under openbox and fluxbox: it opens when the right
# button is released over the icon, not while it is held; it works while the
# program's dialogs are open, a command opening its dialog above the open
# one; and Exit ends the open dialogs and the program, saving the settings.
source "$(dirname "$0")/lib.sh"

cat >"$SETTINGS" <<INI
[Buttons.StrHolder1_Strings]
Count=1
Item0=Kept|/bin/true||||0|
INI

# Stacking order of the managed windows, bottom first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do echo $((w)); done; }

# Presses the right button on the tray icon and releases it there.
right_press() { read -r x y width height <<<"$(geometry "$TRAY_ICON")"; xdotool mousemove $((x + width / 2)) $((y + height / 2)) mousedown 3; }
right_release() { xdotool mouseup 3; }

check_under() {
  local wm=$1
  log "under $wm"
  start_wm "$wm"
  start_dovrane
  find_tray_icon

  # The press alone opens nothing; the release over the icon opens the menu.
  right_press
  sleep 0.5
  [ -z "$(popup_menu)" ] || fail "$wm: the menu opened while the right button was still down"
  right_release
  wait_popup_menu "$wm: the release over the icon opened no menu"
  screenshot "$wm-menu-on-release"
  xdotool key Escape
  for _ in $(seq 40); do [ -z "$(popup_menu)" ] && break; sleep 0.05; done

  # With About open, the tray menu still opens; Customize opens above About.
  choose_menu_item a
  about=$(wait_window "About Dovrane")
  right_press
  right_release
  wait_popup_menu "$wm: the tray menu is dead while About is open"
  screenshot "$wm-menu-over-about"
  xdotool key c
  customize=$(wait_window "Customize Dovrane")
  local order about_at customize_at
  order=$(stacking)
  about_at=$(grep -nx "$about" <<<"$order" | cut -d: -f1)
  customize_at=$(grep -nx "$customize" <<<"$order" | cut -d: -f1)
  [ -n "$about_at" ] && [ -n "$customize_at" ] && [ "$customize_at" -gt "$about_at" ] ||
    fail "$wm: Customize is not above About (stacking: $(tr '\n' ' ' <<<"$order"))"
  screenshot "$wm-customize-over-about"

  # Exit from the tray ends both dialogs and the program, and saves.
  right_press
  right_release
  wait_popup_menu "$wm: the tray menu is dead while Customize is open"
  xdotool key x
  wait_exit "$DOVRANE_PID"
  grep -q '^Visible=1$' "$SETTINGS" || fail "$wm: Exit did not save: $(cat "$SETTINGS")"
  grep -q '^Item0=Kept|' "$SETTINGS" || fail "$wm: Exit lost the definitions"
}

start_x
start_tray
check_under openbox
check_under fluxbox
log "passed"
