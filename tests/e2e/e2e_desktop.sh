#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a person sees of the bar under one window manager (E2E_WM, see lib.sh):
# it starts folded to the corner pixel on every start, stays out of taskbars
# and pagers, opens on that pixel above a window that covers the corner, folds
# by its timer and when another window is activated, its menu drops under the
# menu button, its dialogs come up focused, and a panel over the corner leaves
# it whole.
source "$(dirname "$0")/lib.sh"

starts=${E2E_STARTS:-3}
start_x
log "window manager: $E2E_WM"

# The bar is managed with no taskbar or pager entry, or left alone entirely.
check_no_entries() {
  unmanaged "$BAR" && return 0
  xprop -root _NET_CLIENT_LIST | grep -qiw "$(printf '0x%x' "$BAR")" || return 0
  local states
  states=$(xprop -id "$BAR" _NET_WM_STATE)
  grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" || fail "the bar would get a taskbar entry: $states"
  grep -q _NET_WM_STATE_SKIP_PAGER <<<"$states" || fail "the bar would show in a pager: $states"
}

# KWin's own action on the corner is explained once, on the first start only.
check_corner_notice() {
  [ "$E2E_WM" = kwin ] || [ "$E2E_WM" = kwin-wayland ] || return 0
  local marker=$XDG_STATE_HOME/dovrane/kwin-corner-notice box
  if [ "$1" -eq 1 ]; then
    box=$(wait_window Dovrane)
    [ -e "$marker" ] || fail "the notice was not remembered in $marker"
    xdotool windowactivate "$box" 2>/dev/null || true
    wait_active "$box"
    screenshot corner-notice
    xdotool key Return
    for _ in $(seq 60); do [ -z "$(other_windows)" ] && break; sleep 0.05; done
    [ -z "$(other_windows)" ] || fail "the notice did not close"
  else
    sleep 0.5
    [ -z "$(other_windows)" ] || fail "start $1: the notice came again"
  fi
}

# Placement races show only now and then: start the program several times.
for run in $(seq "$starts"); do
  start_dovrane
  check_corner_notice "$run"
  wait_geometry "0 0 1 1" 3
  sleep 0.5 # a window manager that moves or resizes the bar has done it by now
  [ "$(geometry "$BAR")" = "0 0 1 1" ] || fail "start $run: the bar is at '$(geometry "$BAR")'"
  check_no_entries
  [ "$run" -eq "$starts" ] && break
  kill "$DOVRANE_PID"
  wait_exit "$DOVRANE_PID"
done

# A normal window over the corner, active.
xmessage -geometry 400x200+0+0 "a window over the corner" &
PIDS+=("$!")
other=
for _ in $(seq 100); do other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1 || true); [ -n "$other" ] && break; sleep 0.05; done
[ -n "$other" ] || fail "xmessage did not appear"
xdotool windowmove --sync "$other" 0 0 2>/dev/null || true
xdotool windowactivate --sync "$other" 2>/dev/null || true
wait_active "$other"
read -r ox oy _ _ <<<"$(geometry "$other")"
[ "$ox" -le 0 ] && [ "$oy" -le 0 ] || log "note: the window manager keeps the other window at $ox,$oy"

# Touching the pixel opens the bar, whole and above the other window.
move_pointer 300 300
sleep 0.1
move_pointer 0 0
wait_geometry "0 0 116 38" 2
sleep 0.2
screenshot open
# The bar's raised frame: a light top-left edge and a dark bottom-right edge,
# where the other window shows plain white.
# The colour of pixel ($2, $3) of screenshot $1.
pixel() { convert "$ARTIFACTS/$E2E_NAME-$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# The top-level window (the frame, where there is one) that holds window $1.
toplevel() {
  local w=$1 parent root
  root=$(($(xwininfo -root | awk '/Window id:/{print $4}')))
  while parent=$(($(xwininfo -id "$w" -children | awk '/Parent window id:/{print $4}'))) && [ "$parent" != "$root" ]; do
    w=$parent
  done
  echo $((w))
}
# Whether window $1 lies above window $2 in the X server's stacking order.
stacked_above() {
  local order a b
  order=$(xwininfo -root -children | awk '/^ +0x/{print $1}' | while read -r w; do echo $((w)); done)
  a=$(grep -nx "$(toplevel "$1")" <<<"$order" | cut -d: -f1)
  b=$(grep -nx "$(toplevel "$2")" <<<"$order" | cut -d: -f1)
  # xwininfo lists the children from the top of the stack down.
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
if on_wayland && ! on_wlroots; then
  # Xwayland holds no picture of the screen (the compositor composes it, and
  # offers none of it here): the stacking order shows what lies above what.
  stacked_above "$BAR" "$other" || fail "the bar is below the other window"
else
  [ "$(pixel open 115 20)" != "$(pixel open 200 20)" ] || fail "the bar's right edge is not visible (covered?)"
  [ "$(pixel open 60 37)" != "$(pixel open 60 60)" ] || fail "the bar's bottom edge is not visible (covered?)"
fi

# Without further movement it folds by its timer, one to two seconds after
# it opened. Timed from just before the touch: on a busy machine the look that
# finds the bar open may come late, which would make the timer seem short.
wait_geometry "0 0 1 1" 4
move_pointer 300 300
sleep 0.1
touched=$(date +%s%N)
move_pointer 0 0
wait_geometry "0 0 116 38" 2
wait_geometry "0 0 1 1" 6
folded_ms=$((($(date +%s%N) - touched) / 1000000))
log "folded ${folded_ms} ms after the touch"
[ "$folded_ms" -ge 900 ] && [ "$folded_ms" -le 5000 ] || fail "folded ${folded_ms} ms after the touch"

# Activating the other window folds it at once.
move_pointer 300 300
sleep 0.1
move_pointer 0 0
wait_geometry "0 0 116 38" 2
move_pointer 60 20
sleep 0.2
xdotool windowactivate "$other" 2>/dev/null || true
if on_wlroots; then
  # The compositor keeps the keyboard from a window out of its management:
  # the bar never has it, hears of no switch and folds by its timer.
  wait_geometry "0 0 1 1" 4
  log "note: under $E2E_WM the bar folds by its timer when another window is activated"
else
  wait_geometry "0 0 1 1" 1
fi

# The menu drops under its button.
move_pointer 300 300
sleep 0.1
move_pointer 0 0
wait_geometry "0 0 116 38" 2
move_pointer 20 12
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
menu=
for _ in $(seq 60); do
  for w in $(xdotool search --onlyvisible --pid "$DOVRANE_PID" 2>/dev/null || true); do
    [ "$w" != "$BAR" ] && [ "$(geometry "$w" | cut -d' ' -f4)" -gt 38 ] && { menu=$w; break; }
  done
  [ -n "$menu" ] && break
  sleep 0.05
done
[ -n "$menu" ] || fail "the menu did not open"
screenshot menu
read -r mx my _ _ <<<"$(geometry "$menu")"
[ "$mx" -ge 0 ] && [ "$mx" -le 4 ] && [ "$my" -ge 25 ] && [ "$my" -le 40 ] || fail "the menu is at $mx,$my, not under its button"

# A dialog from the menu comes up focused, away from the folded bar. (A key
# that comes before the menu has the keyboard is pressed again.)
for i in 1 2 3; do
  xdotool key a
  for _ in $(seq 20); do [ -z "$(popup_menu)" ] && break 2; sleep 0.05; done
done
about=$(wait_window "About Dovrane")
# The pointer goes onto the box, as a person's hand does: under a window
# manager whose focus follows the pointer (i3), the window that the folded
# bar uncovers under it would take the keyboard from the box.
read -r ax ay aw ah <<<"$(geometry "$about")"
move_pointer $((ax + aw / 2)) $((ay + ah / 2))
wait_active "$about"
screenshot about
[ "$ax" -ge 0 ] && [ "$ay" -ge 0 ] && [ $((ax + aw)) -le 1024 ] && [ $((ay + ah)) -le 768 ] || fail "the About box is off screen: $ax $ay $aw $ah"
xdotool key Return
for _ in $(seq 60); do xdotool search --onlyvisible --name '^About Dovrane$' >/dev/null 2>&1 || break; sleep 0.05; done
xdotool search --onlyvisible --name '^About Dovrane$' >/dev/null 2>&1 && fail "OK did not close the About box"

# A panel along the top edge that reserves it (a dock with a strut): XFCE's
# panel as Debian's XFCE desktop has it, with its Applications menu in the
# corner, and in a Wayland session a plain dock of the X server.
start_top_panel() {
  if ! on_wayland; then
    start_session_bus # for the panel's settings
    local channels=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$channels"
    cat >"$channels/xfce4-panel.xml" <<'PANEL'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="applicationsmenu"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
    <property name="plugin-3" type="string" value="clock"/>
  </property>
</channel>
PANEL
    xfce4-panel --disable-wm-check >"$WORK/panel.log" 2>&1 &
    PANEL_CLASS=xfce4-panel
  else
    trayer --edge top --align left --widthtype percent --width 100 --heighttype pixel --height 24 \
      --SetDockType true --SetPartialStrut true --transparent false >"$WORK/panel.log" 2>&1 &
    PANEL_CLASS=trayer
  fi
  PANEL_PID=$!
  PIDS+=("$PANEL_PID")
  PANEL_TOP=0
  for _ in $(seq 200); do xdotool search --onlyvisible --class "$PANEL_CLASS" >/dev/null 2>&1 && break; sleep 0.1; done
  if ! xdotool search --onlyvisible --class "$PANEL_CLASS" >/dev/null 2>&1; then
    cp "$WORK/panel.log" "$ARTIFACTS/$E2E_NAME-panel.log" 2>/dev/null || true
    fail "the panel did not appear (its log: $ARTIFACTS/$E2E_NAME-panel.log)"
  fi
  # Where the window manager keeps a work area, the panel's strut takes the
  # top of it.
  xprop -root _NET_SUPPORTED | grep -q _NET_WORKAREA || return 0
  for _ in $(seq 100); do
    PANEL_TOP=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= [0-9]*, \([0-9]*\),.*/\1/p')
    [ "${PANEL_TOP:-0}" -gt 0 ] && return 0
    sleep 0.05
  done
  PANEL_TOP=0
  log "note: $E2E_WM keeps no room for the panel in its work area"
}

# A pointer thrown into the corner: moved far past it, it stops on the
# screen's top-left pixel. (A Wayland compositor's pointer is moved there.)
throw_into_corner() {
  move_pointer 300 300
  sleep 0.1
  if on_wayland; then move_pointer 0 0; else xdotool mousemove_relative -- -2000 -2000; fi
}

# Whether screenshot $1 shows the open bar whole, above the panel: its top,
# right and bottom edges as the screenshot "open" shows them, taken with
# nothing over the bar. (KWin draws a glow of its own over the corner itself
# while the pointer is there, and the clock tells another time.)
bar_shows_whole() {
  local part
  for part in 60x2+56+0 3x38+113+0 116x2+0+36; do
    [ "$(convert "$ARTIFACTS/$E2E_NAME-open.png" -crop "$part" +repage -format '%#' info:)" = \
      "$(convert "$ARTIFACTS/$E2E_NAME-$1.png" -crop "$part" +repage -format '%#' info:)" ] || return 1
  done
}

# The bar at the screen's corner pixel, above the panel: folded there, opened
# by a pointer thrown into the corner, and shown whole. ($1 names the
# screenshot.) In a Wayland session whose compositor manages the bar (KWin's,
# mutter's), the bar stays managed, below the panel: out of its management
# the compositor would give it no keyboard, and KWin not even its pointer.
check_corner_above_panel() {
  local y=0
  ! keeps_bar_managed || y=$PANEL_TOP
  sleep 0.5 # a window manager that moves the bar out of the panel's way has done it by now
  wait_geometry "0 $y 1 1" 3
  if [ "$y" -eq 0 ]; then
    throw_into_corner
  else
    move_pointer 300 300
    sleep 0.1
    move_pointer 0 "$y"
  fi
  wait_geometry "0 $y 116 38" 2
  sleep 0.3
  screenshot "$1"
  if on_wayland && ! on_wlroots; then
    [ "$y" -gt 0 ] || stacked_above "$BAR" "$(xdotool search --onlyvisible --class "$PANEL_CLASS" 2>/dev/null | head -n1)" ||
      fail "$1: the panel covers the bar"
  else
    bar_shows_whole "$1" || fail "$1: the open bar is not shown whole (covered by the panel?)"
  fi
  wait_geometry "0 $y 1 1" 4
}

# Whether the session is a Wayland compositor's that manages the bar.
keeps_bar_managed() { on_wayland && ! on_wlroots; }

# A panel that comes while the program runs leaves the bar at the corner.
start_top_panel
! keeps_bar_managed || BAR_CORNER="0 $PANEL_TOP"
check_corner_above_panel panel
# A dialog opened meanwhile leaves the bar above the panel, at the corner.
choose_menu_item a
about=$(wait_window "About Dovrane")
read -r ax ay aw ah <<<"$(geometry "$about")"
move_pointer $((ax + aw / 2)) $((ay + ah / 2))
wait_active "$about"
xdotool key Return
for _ in $(seq 60); do xdotool search --onlyvisible --name '^About Dovrane$' >/dev/null 2>&1 || break; sleep 0.05; done
check_corner_above_panel panel-after-dialog
# At login the panel is there before the program starts: the bar starts at
# the corner above it, on every start (a window manager may let the bar go
# only after the program has shown it again out of its management). The
# pointer is away from the corner, or each new bar would open under it.
move_pointer 300 300
for run in $(seq "$starts"); do
  kill "$DOVRANE_PID"
  wait_exit "$DOVRANE_PID"
  start_dovrane
  [ "$run" -eq "$starts" ] && break
  sleep 0.5
  wait_geometry "${BAR_CORNER:-0 0} 1 1" 1
  xwininfo -id "$BAR" | grep -q IsViewable || fail "start $run with the panel: the bar is not on the screen"
done
check_corner_above_panel panel-first
end_processes "$PANEL_PID"
BAR_CORNER=
! keeps_bar_managed || wait_geometry "0 0 1 1" 4

# In KWin's Wayland session a mouse moves KWin's own pointer, and KWin hands
# it to Xwayland. By default KWin keeps the top-left corner for an action of
# its own (Present Windows) and pushes the pointer back to 1,1: the bar cannot
# open there. Freed as System Settings frees it (Screen Edges, No Action), the
# corner opens the bar.
if [ "$E2E_WM" = kwin-wayland ]; then
  kwin_pointer 300 300
  sleep 0.1
  kwin_pointer 0 0
  sleep 0.5
  log "note: with KWin's default settings its pointer at the corner leaves the bar at '$(geometry "$BAR")'"
  printf '[Effect-windowview]\nBorderActivateAll=9\n' >>"$XDG_CONFIG_HOME/kwinrc"
  dbus-send --session --print-reply --dest=org.kde.KWin /KWin org.kde.KWin.reconfigure >/dev/null
  wait_geometry "0 0 1 1" 3
  # KWin reads its settings again some seconds after it is asked to (up to
  # six on a busy machine).
  for i in $(seq 100); do
    kwin_pointer 300 300
    sleep 0.05
    kwin_pointer 0 0
    sleep 0.1
    [ "$(geometry "$BAR")" = "0 0 116 38" ] && break
  done
  wait_geometry "0 0 116 38" 1
  log "KWin's pointer opened the bar at the freed corner (touch $i)"
  kwin_pointer 60 20
  wait_geometry "0 0 1 1" 4
fi

# A window manager started while the program runs: the bar follows it, left
# alone by i3, managed again by openbox, left alone again by a new i3.
if [ "$E2E_WM" = i3 ]; then
  for wm in openbox i3; do
    start_wm "$wm"
    sleep 0.5 # the new window manager has taken the bar by now
    wait_geometry "0 0 1 1" 3
    check_no_entries
    move_pointer 300 300
    sleep 0.1
    move_pointer 0 0
    wait_geometry "0 0 116 38" 2
    wait_geometry "0 0 1 1" 4
    log "the bar follows $wm, started while the program runs"
  done
fi

# In sway's and mutter's sessions the compositor's own pointer opens the bar:
# the bar's pixel is the surface under it at the corner.
if moves_compositor_pointer; then
  move_pointer 500 400
  wait_geometry "0 0 1 1" 4
  compositor_pointer 300 300
  sleep 0.1
  compositor_pointer 0 0
  wait_geometry "0 0 116 38" 2
  log "the compositor's pointer opened the bar"
  compositor_pointer 60 20
  wait_geometry "0 0 1 1" 4
fi

# `dovrane --open` on a key of the desktop opens the bar with the keyboard:
# the menu key then opens its menu (i3 keeps Alt+Down for itself). In a
# wlroots session the compositor's own binding starts it (pressed through the
# compositor); elsewhere it is started as a binding starts it.
move_pointer 500 400
wait_geometry "0 0 1 1" 4
if on_wlroots; then compositor_keys -M ctrl -M alt o -m alt -m ctrl; else "${AS_SESSION_USER[@]}" "$DOVRANE" --open; fi
wait_geometry "0 0 116 38" 3
screenshot open-keyboard
if on_wlroots; then
  # The compositor gives no window out of its management the keyboard.
  log "note: under $E2E_WM --open opens the bar without the keyboard"
else
  xdotool key Menu
  wait_popup_menu "the bar opened by --open did not take the keyboard: the menu key opened no menu"
  xdotool key Escape
  for i in $(seq 60); do [ -z "$(popup_menu)" ] && break; sleep 0.05; done
  [ -z "$(popup_menu)" ] || fail "Esc did not close the menu"
fi
wait_geometry "0 0 1 1" 4

choose_menu_item x
wait_exit "$DOVRANE_PID"
[ -s "$SETTINGS" ] || fail "Exit did not save the settings"
log "passed"
