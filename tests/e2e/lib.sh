# shellcheck shell=bash
# Shared steps of the end-to-end tests. Each test starts its own X server,
# window manager and program, and ends them by their process ids.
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
unset WAYLAND_DISPLAY SESSION_MANAGER
# shellcheck disable=SC2034  # the settings file, for the tests that source this
SETTINGS=$XDG_CONFIG_HOME/Dovrane.ini
DOVRANE_PID=

log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }
fail() {
  log "FAIL: $*"
  screenshot "failure" || true
  exit 1
}

# shellcheck source=scripts/end-processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/end-processes.sh"

cleanup() {
  end_processes "${PIDS[@]}"
  rm -rf "$WORK"
}
trap cleanup EXIT

# The window manager the checks run under: openbox unless E2E_WM names
# another (openbox, xfwm4, i3, fluxbox, icewm, kwin, mutter), or kwin-wayland:
# KWin's Wayland session, the program on its X server (Xwayland).
E2E_WM=${E2E_WM:-openbox}

start_x() {
  [ "$E2E_WM" = kwin-wayland ] && { start_kwin_wayland; return; }
  local fd_file=$WORK/display
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fd_file" 2>"$WORK/xvfb.log" &
  PIDS+=("$!")
  for _ in $(seq 300); do [ -s "$fd_file" ] && break; sleep 0.05; done
  [ -s "$fd_file" ] || fail "Xvfb did not start"
  DISPLAY=:$(head -n1 "$fd_file")
  export DISPLAY
  # The window manager: openbox unless E2E_WM names another.
  start_wm "${E2E_WM:-openbox}"
}

# KWin's Wayland session on a virtual screen, with the X server it starts for
# X programs (Xwayland) as DISPLAY. Pointer moves made with xdotool (XTest)
# move Xwayland's pointer only, not KWin's: they reach the X programs as a
# mouse would, but KWin's own handling of the pointer (its screen edges) never
# sees them.
start_kwin_wayland() {
  start_session_bus
  # A copy of the program: the packaged one carries a file capability
  # (cap_sys_resource) that a container may not grant, and then it cannot be
  # started at all. The copy keeps the name: KWin uses its own Qt platform
  # plugin only in a program of that name.
  mkdir -p "$WORK/kwin"
  cp /usr/bin/kwin_wayland "$WORK/kwin/kwin_wayland"
  # KWin starts the programs it is given once Xwayland is ready, with DISPLAY
  # set: this one tells the test which display that is.
  cat >"$WORK/kwin/tell-display" <<SCRIPT
#!/bin/sh
printf '%s\n%s\n' "\$DISPLAY" "\${XAUTHORITY:-}" >"$WORK/display.tmp"
mv "$WORK/display.tmp" "$WORK/display"
SCRIPT
  chmod +x "$WORK/kwin/tell-display"
  # Without permission checks KWin lets the test move its pointer (kwin_pointer).
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$WORK/kwin/kwin_wayland" --virtual --xwayland --socket wayland-e2e --width 1024 --height 768 \
    "$WORK/kwin/tell-display" >>"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  PIDS+=("$WM_PID")
  local deadline=$((SECONDS + 30))
  until [ -s "$WORK/display" ]; do
    kill -0 "$WM_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || { wm_report kwin-wayland; fail "KWin's Wayland session did not start Xwayland"; }
    sleep 0.05
  done
  DISPLAY=$(sed -n 1p "$WORK/display")
  export DISPLAY
  local authority
  authority=$(sed -n 2p "$WORK/display")
  [ -z "$authority" ] || export XAUTHORITY=$authority
  wait_wm || { wm_report kwin-wayland; fail "KWin did not announce itself on Xwayland's root window"; }
}

# Moves KWin's own pointer to $1 $2, as a mouse does (KWINPOINTER: the helper
# that does it).
kwin_pointer() {
  [ -x "${KWINPOINTER:-}" ] || fail "KWINPOINTER names no program that moves KWin's pointer"
  WAYLAND_DISPLAY=wayland-e2e "$KWINPOINTER" "$1" "$2" || fail "KWin's pointer did not move to $1 $2"
}

# A private session bus, for the desktops whose parts talk over one.
start_session_bus() {
  [ "$DBUS_SESSION_BUS_ADDRESS" != disabled: ] && return 0
  local address_file=$WORK/bus
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" >"$WORK/dbus.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 100); do [ -s "$address_file" ] && break; sleep 0.05; done
  [ -s "$address_file" ] || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address_file")
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts window manager $1 with its default settings, replacing the one
# running: openbox, xfwm4 (with its settings daemon), i3, fluxbox, icewm,
# kwin or mutter. A start that fails is tried once more, after its log is shown.
WM_PID=
start_wm() {
  local wm=$1
  stop_wm
  launch_wm "$wm"
  wait_wm && return 0
  wm_report "$wm"
  log "starting $wm once more"
  stop_wm
  launch_wm "$wm"
  wait_wm || { wm_report "$wm"; fail "$wm did not start"; }
}

stop_wm() {
  [ -n "$WM_PID" ] || return 0
  end_processes "$WM_PID"
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || break; sleep 0.05; done
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
  WM_PID=
}

launch_wm() {
  local wm=$1
  log "starting $wm" >>"$WORK/wm.log" 2>&1
  case $wm in
    openbox) openbox --sm-disable >>"$WORK/wm.log" 2>&1 & ;;
    xfwm4)
      start_session_bus
      xfsettingsd --no-daemon --disable-wm-check >"$WORK/xfsettingsd.log" 2>&1 &
      PIDS+=("$!")
      xfwm4 --sm-client-disable >>"$WORK/wm.log" 2>&1 &
      ;;
    i3)
      # The configuration i3's first-start wizard writes: the packaged default.
      mkdir -p "$XDG_CONFIG_HOME/i3"
      cp /etc/i3/config "$XDG_CONFIG_HOME/i3/config"
      i3 >>"$WORK/wm.log" 2>&1 &
      ;;
    fluxbox)
      # Without its toolbar, whose tray would take the icons from the test's tray.
      # fluxbox must start no child: its SIGCHLD handler calls Xlib and, when a
      # child ends while fluxbox is inside an Xlib call, it deadlocks before it
      # manages anything. An existing ~/.fluxbox and a current configVersion
      # keep it from its first-start setup (which also replaces the file given
      # with -rc) and from its config updater; "background: unset" keeps it
      # from starting its wallpaper setter.
      mkdir -p "$HOME/.fluxbox"
      printf 'background: unset\n' >"$WORK/fluxbox-overlay"
      printf '%s\n' 'session.configVersion: 13' 'session.screen0.toolbar.tools: clock' \
        'session.screen0.toolbar.visible: false' "session.styleOverlay: $WORK/fluxbox-overlay" >"$WORK/fluxbox-init"
      fluxbox -rc "$WORK/fluxbox-init" >>"$WORK/wm.log" 2>&1 &
      ;;
    icewm) icewm >>"$WORK/wm.log" 2>&1 & ;;
    kwin)
      start_session_bus
      kwin_x11 >>"$WORK/wm.log" 2>&1 &
      ;;
    mutter)
      start_session_bus
      mutter --x11 --sm-disable >>"$WORK/wm.log" 2>&1 &
      ;;
    *) fail "unknown window manager $wm" ;;
  esac
  WM_PID=$!
  PIDS+=("$WM_PID")
}

# Waits until the window manager announces itself on the root window: up to
# 30 seconds by the clock (on a loaded machine each look takes long), less if
# it ends first.
wait_wm() {
  local deadline=$((SECONDS + 30))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$WM_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
  sleep 0.3
}

# Says whether window manager $1 still runs, and shows the end of its log.
wm_report() {
  local state=running code
  if ! kill -0 "$WM_PID" 2>/dev/null; then
    wait "$WM_PID" && code=0 || code=$?
    state="exited with status $code"
  fi
  log "$1 did not announce itself on the root window ($state); the end of its log:"
  tail -n 40 "$WORK/wm.log" | sed 's/^/    /' >&2 || true
}

start_tray() {
  trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 100); do
    [ -n "$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true)" ] && xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
}

start_dovrane() {
  "$DOVRANE" >"$WORK/dovrane.log" 2>&1 &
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
  [ -n "$BAR" ] || fail "no visible Dovrane window at the corner"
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

# Prints the program's open popup menu, if one is on screen: a visible window
# of the program that the window manager does not manage, taller than a tooltip.
popup_menu() {
  local w y width height managed
  managed=$(xprop -root _NET_CLIENT_LIST)
  for w in $(xdotool search --onlyvisible --pid "$DOVRANE_PID" 2>/dev/null || true); do
    [ "$w" = "$BAR" ] || [ "$w" = "${TRAY_ICON:-}" ] && continue
    grep -qiw "$(printf '0x%x' "$w")" <<<"$managed" && continue
    read -r _ y width height <<<"$(geometry "$w")"
    [ "$height" -gt 60 ] && { echo "$w"; return 0; }
  done
  return 0
}

wait_popup_menu() {
  for _ in $(seq 60); do [ -n "$(popup_menu)" ] && return 0; sleep 0.05; done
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
  fail "the bar did not open"
}

# The windows the window manager manages for the program, other than the bar:
# its dialogs and message boxes (the tray icon lives inside the tray).
other_windows() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    w=$((w))
    [ "$w" = "$BAR" ] && continue
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $DOVRANE_PID\$" && echo "$w"
  done
  true
}

# Waits for a visible window of the program titled $1 other than the bar.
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
  if [ "$E2E_WM" != kwin-wayland ]; then
    import -window root "$ARTIFACTS/$E2E_NAME-$1.png" 2>/dev/null
    return
  fi
  # Xwayland holds no picture of the whole screen (KWin composes it): the bar
  # and the window with the focus, each alone.
  [ -z "${BAR:-}" ] || import -window "$BAR" "$ARTIFACTS/$E2E_NAME-$1-bar.png" 2>/dev/null || true
  import -window "$(xdotool getwindowfocus 2>/dev/null)" "$ARTIFACTS/$E2E_NAME-$1-focus.png" 2>/dev/null || true
}

# Opens the bar and its command menu, then chooses an item by its mnemonic.
choose_menu_item() {
  local key=$1
  xdotool mousemove 300 300
  sleep 0.05
  xdotool mousemove 0 0
  wait_geometry_size 38
  sleep 0.1
  xdotool mousemove 20 12
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  xdotool key "$key"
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
