# shellcheck shell=bash
# The private desktop that the end-to-end tests and the benchmarks run the
# program on: an X server (Xvfb, or the Xwayland of KWin's Wayland session), a
# window manager, a session bus and a tray host. Sourced, not run. The caller
# sets WORK (a folder for logs and hand-over files) and PIDS (an array: every
# process started here is added to it, for the caller's cleanup to end) and
# defines log and fail (which ends the script).
#
# Settings (environment):
#   E2E_WM=openbox          the window manager, see start_wm
#   E2E_SCREEN=1024x768x24  Xvfb's screen
#   OPENBOX_CONFIG=file     openbox's configuration (default: the packaged one)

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
    openbox) openbox --sm-disable ${OPENBOX_CONFIG:+--config-file "$OPENBOX_CONFIG"} >>"$WORK/wm.log" 2>&1 & ;;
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
