#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's dialogs, under openbox and fluxbox: a fixed frame that asks
# for a close box only (no minimize or maximize button, no resizing), and a
# dialog minimized all the same (openbox offers it) comes back at once.
source "$(dirname "$0")/lib.sh"

# Whether window $1 is mapped and viewable.
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

check_dialog() {
  local wm=$1 key=$2 title=$3 close=$4 w hints decorations
  choose_menu_item "$key"
  w=$(wait_window "$title")
  wait_active "$w"
  # _MOTIF_WM_HINTS: flags, functions, decorations (minimize 0x20, maximize 0x40).
  hints=$(xprop -id "$w" _MOTIF_WM_HINTS | sed 's/.*= //')
  decorations=$(cut -d, -f3 <<<"$hints")
  [ $((decorations & 0x60)) -eq 0 ] || fail "$wm: $title asks for minimize or maximize buttons ($hints)"
  xprop -id "$w" WM_NORMAL_HINTS >"$WORK/hints"
  min=$(sed -n 's/.*minimum size: //p' "$WORK/hints")
  max=$(sed -n 's/.*maximum size: //p' "$WORK/hints")
  [ -n "$min" ] && [ "$min" = "$max" ] || fail "$wm: $title can be resized (minimum '$min', maximum '$max')"
  xdotool windowminimize "$w"
  for _ in $(seq 60); do viewable "$w" && [ "$(xprop -id "$w" WM_STATE | grep -c Iconic)" = 0 ] && break; sleep 0.05; done
  viewable "$w" || fail "$wm: $title stayed minimized"
  screenshot "$wm-$key-back"
  wait_active "$w"
  xdotool key "$close"
  for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
  [ -z "$(other_windows)" ] || fail "$wm: $title did not close"
}

for wm in openbox fluxbox; do
  if [ -z "${DISPLAY_STARTED:-}" ]; then start_x; DISPLAY_STARTED=1; fi
  [ "$wm" = openbox ] || start_wm "$wm"
  log "under $wm"
  start_dovrane
  check_dialog "$wm" c "Customize Dovrane" Escape
  check_dialog "$wm" s "Set Bar Names" Escape
  check_dialog "$wm" r "Run" Escape
  check_dialog "$wm" a "About Dovrane" Return
  choose_menu_item x
  wait_exit "$DOVRANE_PID"
done
log "passed"
