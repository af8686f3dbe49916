# SPDX-License-Identifier: GPL-3.0-or-later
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
# another (openbox, xfwm4, i3, fluxbox, icewm, kwin, mutter), or a Wayland
# compositor, the program on the X server it starts (Xwayland): kwin-wayland
# (KWin's Wayland session), mutter-wayland (GNOME's compositor), sway or cage
# (wlroots compositors).
E2E_WM=${E2E_WM:-openbox}

# Whether the program runs on Xwayland in a Wayland session.
on_wayland() { case $E2E_WM in kwin-wayland | mutter-wayland | sway | cage) return 0 ;; *) return 1 ;; esac }
# Whether the session is a wlroots compositor's.
on_wlroots() { case $E2E_WM in sway | cage) return 0 ;; *) return 1 ;; esac }

start_x() {
  [ "$E2E_WM" = kwin-wayland ] && { start_kwin_wayland; return; }
  on_wlroots && { start_wlroots; return; }
  [ "$E2E_WM" = mutter-wayland ] && { start_gnome_wayland; return; }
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

# GNOME's Wayland session on a virtual screen: its compositor, mutter (without
# GNOME Shell's top bar and hot corner; see docs/wayland.md), and the X server
# it starts for X programs (Xwayland) as DISPLAY, with its own authority file.
start_gnome_wayland() {
  start_session_bus
  mutter --wayland --headless --virtual-monitor 1024x768 --wayland-display wayland-e2e >>"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  PIDS+=("$WM_PID")
  local deadline=$((SECONDS + 30)) display=
  until [ -n "$display" ]; do
    kill -0 "$WM_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || { wm_report "$E2E_WM"; fail "$E2E_WM did not start Xwayland"; }
    sleep 0.05
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$WORK/wm.log" | tail -n1)
  done
  export DISPLAY=$display
  local authority
  authority=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' -printf '%T@ %p\n' | sort -rn | head -n1 | cut -d' ' -f2-)
  export XAUTHORITY=$authority
  wait_wm || { wm_report "$E2E_WM"; fail "$E2E_WM did not announce itself on Xwayland's root window"; }
}

# The user that a wlroots session and the program in it run as: sway and cage
# refuse to run as root, so a test run by root makes a scratch user on first
# use, with no home and no login; anyone else runs them as themselves.
SESSION_USER=
# The words that run a command as that user, where that is another: setpriv
# keeps the process id, so the program can be ended by it.
AS_SESSION_USER=()

# A wlroots compositor (E2E_WM: sway, or cage, a kiosk) on a headless back end
# with a virtual screen, and the X server it starts for X programs (Xwayland)
# as DISPLAY. Its X window manager is the one wlroots brings, the same in
# every wlroots compositor. It runs as a scratch user, and so does the
# program: the compositor's key binding starts `dovrane --open` as that user.
# Only that user may connect to Xwayland; it lets in the test's own X tools,
# which run as root. Screenshots come from the compositor (grim), pointer moves
# reach it through its virtual-pointer protocol (WLRPOINTER, a helper that
# keeps one virtual pointer) as well as Xwayland through XTest, and keys
# through its virtual-keyboard protocol (wtype). The caller's DOVRANE is the
# program the binding starts.
WAYLAND_SOCKET_PATH=
start_wlroots() {
  if [ "$(id -u)" -eq 0 ]; then
    SESSION_USER=dovrane-e2e
    id -u "$SESSION_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$SESSION_USER"
    AS_SESSION_USER=(setpriv --reuid="$SESSION_USER" --regid="$(id -g "$SESSION_USER")" --init-groups --)
  else
    SESSION_USER=$(id -un)
  fi
  # wlroots makes the X sockets' folder when it is missing, but as the user's.
  [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
  local session=$WORK/session
  mkdir -p "$session"
  # Started by the compositor once Xwayland is ready: lets the test's tools
  # in, tells the test the displays, and stays (cage ends with its program).
  cat >"$session/ready" <<SCRIPT
#!/bin/sh
xhost +si:localuser:root >/dev/null
printf '%s\n%s\n%s\n' "\$DISPLAY" "\$WAYLAND_DISPLAY" "\$\$" >"$session/display.tmp"
mv "$session/display.tmp" "$session/display"
exec sleep 3600
SCRIPT
  # `dovrane --open` on Ctrl+Alt+O, as a user binds it.
  printf '#!/bin/sh\nexec "%s" --open\n' "$DOVRANE" >"$session/open"
  chmod +x "$session/ready" "$session/open"
  local command
  case $E2E_WM in
    sway)
      printf '%s\n' 'xwayland force' 'output HEADLESS-1 resolution 1024x768' \
        "bindsym Ctrl+Alt+o exec $session/open" "exec $session/ready" >"$session/config"
      command=(sway --config "$session/config")
      ;;
    cage) command=(cage -- "$session/ready") ;;
  esac
  # The program's home, settings and runtime folder belong to the user.
  [ ${#AS_SESSION_USER[@]} -eq 0 ] || chown -R "$SESSION_USER:" "$WORK"
  unset QT_QPA_PLATFORM # the program chooses its platform itself, as in a user's session
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
    "${AS_SESSION_USER[@]}" "${command[@]}" >>"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  PIDS+=("$WM_PID")
  local deadline=$((SECONDS + 30))
  until [ -s "$session/display" ]; do
    kill -0 "$WM_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || { wm_report "$E2E_WM"; fail "$E2E_WM did not start Xwayland"; }
    sleep 0.05
  done
  DISPLAY=$(sed -n 1p "$session/display")
  WAYLAND_DISPLAY=$(sed -n 2p "$session/display")
  export DISPLAY WAYLAND_DISPLAY
  WAYLAND_SOCKET_PATH=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
  PIDS+=("$(sed -n 3p "$session/display")")
  # Xwayland is not the compositor's child: it is ended by the process id in
  # its lock file, and then the compositor.
  local xwayland
  xwayland=$(tr -dc 0-9 <"/tmp/.X${DISPLAY#:}-lock")
  PIDS=("$xwayland" "${PIDS[@]}")
  wait_wm || { wm_report "$E2E_WM"; fail "$E2E_WM did not announce itself on Xwayland's root window"; }
  # cage offers no virtual pointer: there the pointer moves in Xwayland only.
  [ "$E2E_WM" = sway ] || return 0
  [ -x "${WLRPOINTER:-}" ] || fail "WLRPOINTER names no program that moves the compositor's pointer"
  coproc WLR_POINTER { WAYLAND_DISPLAY=$WAYLAND_SOCKET_PATH exec "$WLRPOINTER" 1024 768 2>>"$WORK/wm.log"; }
  # The coprocess's variables belong to this function: its pipes are kept,
  # for compositor_pointer (lib.sh).
  # shellcheck disable=SC2034
  WLR_POINTER_MOVES=${WLR_POINTER[1]}
  # shellcheck disable=SC2034
  WLR_POINTER_REPLIES=${WLR_POINTER[0]}
  PIDS+=("$WLR_POINTER_PID")
}

# Removes the X socket and lock that a wlroots compositor's Xwayland leaves
# behind, once its processes have ended.
remove_session_x_files() {
  if [ -n "$SESSION_USER" ] && [ -n "${DISPLAY:-}" ]; then
    find "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}" -maxdepth 0 -user "$SESSION_USER" -delete 2>/dev/null || true
  fi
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
