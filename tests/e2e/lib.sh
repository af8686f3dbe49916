# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared steps of the end-to-end tests. Each test starts its own X server,
# window manager and program (the desktop's parts come from desktop.sh), and
# ends them by their process ids.
set -euo pipefail

DOVRANE=${1:?usage: $0 path/to/dovrane}
E2E_NAME=$(basename "$0" .sh)${E2E_WM:+-$E2E_WM}
WORK=$(mktemp -d /tmp/dovrane-e2e.XXXXXX)
ARTIFACTS=${E2E_ARTIFACTS:-$WORK/artifacts}
mkdir -p "$ARTIFACTS" "$WORK/config" "$WORK/data" "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
PIDS=()

export HOME=$WORK/home
export XDG_CONFIG_HOME=$WORK/config
export XDG_DATA_HOME=$WORK/data
export XDG_STATE_HOME=$WORK/state
export XDG_RUNTIME_DIR=$WORK/runtime
export DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=xcb
# The program's own texts, in English, whatever language the tester speaks.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER
# shellcheck disable=SC2034  # the settings file, for the tests that source this
SETTINGS=$XDG_CONFIG_HOME/Dovrane.ini
DOVRANE_PID=

log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }
fail() {
  log "FAIL: $*"
  log "the keyboard is with $(xdotool getwindowfocus 2>/dev/null || echo none), the active window is $(xdotool getactivewindow 2>/dev/null || echo none)"
  screenshot "failure" || true
  cp "$WORK/wm.log" "$ARTIFACTS/$E2E_NAME-wm.log" 2>/dev/null || true
  exit 1
}

# shellcheck source=scripts/end-processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/end-processes.sh"

cleanup() {
  end_processes "${PIDS[@]}"
  remove_session_x_files
  rm -rf "$WORK"
}
trap cleanup EXIT

# shellcheck source=tests/e2e/desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

# Moves KWin's own pointer to $1 $2, as a mouse does (KWINPOINTER: the helper
# that does it).
kwin_pointer() {
  [ -x "${KWINPOINTER:-}" ] || fail "KWINPOINTER names no program that moves KWin's pointer"
  WAYLAND_DISPLAY=wayland-e2e "$KWINPOINTER" "$1" "$2" || fail "KWin's pointer did not move to $1 $2"
}

# Whether the test moves the compositor's own pointer as well as Xwayland's:
# in sway's and mutter's sessions (KWin's has checks of its own).
moves_compositor_pointer() { [ "$E2E_WM" = sway ] || [ "$E2E_WM" = mutter-wayland ]; }

# Moves the compositor's own pointer to $1 $2, as a mouse does: through the
# wlroots virtual-pointer protocol (the helper started with the session) or
# mutter's remote-desktop service (MUTTERPOINTER).
compositor_pointer() {
  if [ "$E2E_WM" = sway ]; then
    local reply=
    echo "$1 $2" >&"$WLR_POINTER_MOVES" && read -r -t 10 reply <&"$WLR_POINTER_REPLIES" || true
    [ "$reply" = ok ] || fail "the compositor's pointer did not move to $1 $2"
  else
    [ -x "${MUTTERPOINTER:-}" ] || fail "MUTTERPOINTER names no program that moves the compositor's pointer"
    "$MUTTERPOINTER" "$1" "$2" || fail "the compositor's pointer did not move to $1 $2"
  fi
}

# Moves the pointer to $1 $2: Xwayland's, and in a sway or mutter session
# first the compositor's (which Xwayland's follows only over an X window).
move_pointer() {
  if moves_compositor_pointer; then compositor_pointer "$1" "$2"; fi
  xdotool mousemove "$1" "$2"
}

# Presses keys through the compositor, as a keyboard does: wtype's arguments.
compositor_keys() {
  WAYLAND_DISPLAY=$WAYLAND_SOCKET_PATH wtype "$@" || fail "wtype could not type $*"
}

start_dovrane() {
  "${AS_SESSION_USER[@]}" "$DOVRANE" >"$WORK/dovrane.log" 2>&1 &
  DOVRANE_PID=$!
  PIDS+=("$DOVRANE_PID")
  BAR=
  local w
  # The bar is the window titled Dovrane at the corner that is not a dialog:
  # the tray icon's window may carry the same title, and so does a message box
  # of the program, which can be at the corner for a moment before the window
  # manager places it.
  for _ in $(seq 200); do
    for w in $(xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name '^Dovrane$' 2>/dev/null || true); do
      [ "$(geometry "$w" | cut -d' ' -f1,2)" = "${BAR_CORNER:-0 0}" ] || continue
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && continue
      BAR=$w
      break
    done
    [ -n "$BAR" ] && break
    sleep 0.05
  done
  if [ -z "$BAR" ]; then
    for w in $(xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name '^Dovrane$' 2>/dev/null || true); do
      log "a window titled Dovrane is at '$(geometry "$w")'"
    done
    log "the program's output: $(tail -n 5 "$WORK/dovrane.log")"
    fail "no visible Dovrane window at the corner"
  fi
}

# Finds the program's icon in the tray (at the bottom of the screen) as TRAY_ICON.
find_tray_icon() {
  local w y width height
  TRAY_ICON=
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "$DOVRANE_PID" 2>/dev/null || true); do
      [ "$w" = "$BAR" ] && continue
      read -r _ y width height <<<"$(geometry "$w")"
      if [ "$width" -ge 16 ] && [ "$width" -le 48 ] && [ "$y" -ge 700 ]; then TRAY_ICON=$w; return 0; fi
    done
    sleep 0.05
  done
  fail "no tray icon"
}

# Whether window $1 is left out of the window manager's management
# (override-redirect), as menus, tooltips, balloons and a bar taken out of
# management are. The list of clients cannot tell: the X window manager of
# wlroots lists such windows there too, a moment after they are mapped.
unmanaged() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }

# Prints a visible window of the program that the window manager does not
# manage, other than the bar and the tray icon, wider than $1 and taller than
# $2 pixels, if one is on screen.
unmanaged_window() {
  local min_width=$1 min_height=$2 w width height
  for w in $(xdotool search --onlyvisible --pid "$DOVRANE_PID" 2>/dev/null || true); do
    [ "$w" = "$BAR" ] || [ "$w" = "${TRAY_ICON:-}" ] && continue
    unmanaged "$w" || continue
    read -r _ _ width height <<<"$(geometry "$w")"
    [ "${width:-0}" -gt "$min_width" ] && [ "${height:-0}" -gt "$min_height" ] && { echo "$w"; return 0; }
  done
  return 0
}

# Prints the program's open popup menu, if one is on screen: taller than a tooltip.
popup_menu() {
  unmanaged_window 0 60
}

wait_popup_menu() {
  for _ in $(seq 120); do [ -n "$(popup_menu)" ] && return 0; sleep 0.05; done
  fail "${1:-no popup menu opened}"
}

# "X Y W H" of a window, in root coordinates.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# Waits up to $2 seconds for the bar's geometry to become $1 ("X Y W H").
wait_geometry() {
  local want=$1 seconds=${2:-3}
  for _ in $(seq $((seconds * 20))); do
    [ "$(geometry "$BAR")" = "$want" ] && return 0
    sleep 0.05
  done
  fail "bar geometry is '$(geometry "$BAR")', expected '$want'"
}

# Waits for the bar to be $1 pixels high.
wait_geometry_size() {
  for _ in $(seq 40); do
    [ "$(geometry "$BAR" | cut -d' ' -f4)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the bar did not open (it is at $(geometry "$BAR"), $(xwininfo -id "$BAR" | awk '/Map State/{print $NF}'))"
}

# The windows the window manager manages for the program, other than the bar:
# its dialogs and message boxes (the tray icon lives inside the tray).
other_windows() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    w=$((w))
    [ "$w" = "$BAR" ] && continue
    unmanaged "$w" && continue
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $DOVRANE_PID\$" && echo "$w"
  done
  true
}

# Waits for a visible window of the program titled $1 other than the bar.
# Starts xmessage at GEOMETRY with TEXT, another program's window for the
# bar to meet, and waits until it shows: its window id in OTHER.
show_other_window() {
  xmessage -geometry "$1" "$2" &
  PIDS+=("$!")
  OTHER=
  for _ in $(seq 100); do
    OTHER=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1 || true)
    [ -n "$OTHER" ] && return 0
    sleep 0.05
  done
  fail "xmessage did not appear"
}

# Starts the suite's drag source (DRAGSOURCE) with file $1 and presses the
# button inside its window: the drag's process in DRAG_PID, the pressed
# point in SOURCE_X, SOURCE_Y.
start_drag_of() {
  "${DRAGSOURCE:?the path of the drag source}" "$1" >>"$WORK/dragsource.log" 2>&1 &
  DRAG_PID=$!
  PIDS+=("$DRAG_PID")
  local window="" w h
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$DRAG_PID" --name '^dragsource$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "the drag source did not appear"
  sleep 0.2
  read -r SOURCE_X SOURCE_Y w h <<<"$(geometry "$window")"
  SOURCE_X=$((SOURCE_X + w / 2))
  SOURCE_Y=$((SOURCE_Y + h / 2))
  xdotool mousemove "$SOURCE_X" "$SOURCE_Y"
  sleep 0.1
  xdotool mousedown 1
}

wait_window() {
  local title=$1 w
  for _ in $(seq 100); do
    for w in $(xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name "^${title}\$" 2>/dev/null || true); do
      [ "$w" != "$BAR" ] && { echo "$w"; return 0; }
    done
    sleep 0.05
  done
  fail "no window titled '$title'"
}

# Waits until window $1 has the keyboard focus, so typing reaches it. The
# program hears of the focus a moment after the window manager gives it.
wait_active() {
  for _ in $(seq 100); do
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] || [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; then
      sleep 0.3
      return 0
    fi
    sleep 0.05
  done
  local active focus
  active=$(xdotool getactivewindow 2>/dev/null || true)
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  fail "window $1 did not become active (active: $active '$(xdotool getwindowname "$active" 2>/dev/null || true)', focus: $focus)"
}

wait_file() {
  local file=$1 seconds=${2:-5}
  for _ in $(seq $((seconds * 20))); do [ -s "$file" ] && return 0; sleep 0.05; done
  fail "file $file was not written"
}

wait_exit() {
  local pid=$1 seconds=${2:-5}
  for _ in $(seq $((seconds * 20))); do kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }; sleep 0.05; done
  fail "process $pid did not end"
}

screenshot() {
  if on_wlroots; then
    WAYLAND_DISPLAY=$WAYLAND_SOCKET_PATH grim "$ARTIFACTS/$E2E_NAME-$1.png" 2>/dev/null
    return
  fi
  if ! on_wayland; then
    import -window root "$ARTIFACTS/$E2E_NAME-$1.png" 2>/dev/null
    return
  fi
  # Xwayland holds no picture of the whole screen (KWin composes it): the bar
  # and the window with the focus, each alone.
  [ -z "${BAR:-}" ] || import -window "$BAR" "$ARTIFACTS/$E2E_NAME-$1-bar.png" 2>/dev/null || true
  # (import without a window waits for a click on one.)
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  [ -z "$focus" ] || import -window "$focus" "$ARTIFACTS/$E2E_NAME-$1-focus.png" 2>/dev/null || true
}

# Opens the bar and its command menu, then chooses an item by its mnemonic.
# (The bar is at BAR_CORNER, "X Y", or at the screen's origin.)
choose_menu_item() {
  local key=$1 x y
  read -r x y <<<"${BAR_CORNER:-0 0}"
  move_pointer 300 300
  sleep 0.05
  move_pointer "$x" "$y"
  wait_geometry_size 38
  sleep 0.1
  move_pointer $((x + 20)) $((y + 12))
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  # A key before the menu is on the screen and has the keyboard is lost:
  # pressed again while the menu stays open (on Xwayland the menu's grab of
  # the keyboard can come late).
  wait_popup_menu "the menu button opened no menu"
  for _ in 1 2 3; do
    xdotool key "$key"
    for _ in $(seq 20); do [ -z "$(popup_menu)" ] && return 0; sleep 0.05; done
  done
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  fail "the menu stayed open after the key $key (the keyboard focus is on $focus '$(xdotool getwindowname "$focus" 2>/dev/null || true)')"
}

# A program that records its arguments and working folder.
make_recorder() {
  local path=$1 record=$2
  cat >"$path" <<SCRIPT
#!/bin/sh
{ pwd; for a in "\$@"; do printf '<%s>\n' "\$a"; done; } > "$record.tmp"
mv "$record.tmp" "$record"
SCRIPT
  chmod +x "$path"
}
