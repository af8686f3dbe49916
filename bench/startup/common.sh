# shellcheck shell=bash
# Set-up shared by the start-up benchmark (run.sh) and the soak (soak.sh):
# sourced, not run. Before sourcing, set ROOT (the source tree) and BENCH_NAME
# (the log prefix and the name of the temporary folder).
#
# Settings (environment):
#   BUILD_DIR=build/bench-release   where the Release build goes
#   KEEP_WORK=0      keep the temporary folder (logs, raw figures) when 1

KEEP_WORK=${KEEP_WORK:-0}
BUILD_DIR=${BUILD_DIR:-$ROOT/build/bench-release}

log() { printf '[%s] %s\n' "$BENCH_NAME" "$*" >&2; }

# Every background process started here; the EXIT trap ends them.
PIDS=()
WORK=$(mktemp -d "/tmp/dovrane-$BENCH_NAME.XXXXXX")

# shellcheck source=scripts/end-processes.sh
source "$ROOT/scripts/end-processes.sh"

# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
  end_processes "${PIDS[@]}"
  if [ "$KEEP_WORK" = 1 ]; then log "work folder kept: $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# build_release TARGET...: installs the project's packages and builds the
# targets in Release mode in BUILD_DIR.
build_release() {
  bash "$ROOT/scripts/install-deps.sh"
  (cd "$ROOT" && cmake --preset bench-release -B "$BUILD_DIR") >"$WORK/configure.log" \
    || { cat "$WORK/configure.log" >&2; exit 1; }
  cmake --build "$BUILD_DIR" --target "$@" >&2
}

# make_desktop: an X11 session's environment without a desktop's own settings,
# and the benchmark's desktop in $DESKTOP (settings file, pictures, programs,
# desktop entries, documents), its programs first on the PATH.
make_desktop() {
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION
  DESKTOP=$WORK/desktop
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/startup/benchdesktop" "$DESKTOP" 2>/dev/null \
    || { log "benchdesktop failed"; exit 1; }
  export PATH=$DESKTOP/bin:$PATH
}

start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" --print-address=3 \
    3>"$WORK/bus-address" >"$WORK/dbus.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 100); do [ -s "$WORK/bus-address" ] && break; sleep 0.05; done
  [ -s "$WORK/bus-address" ] || { log "dbus-daemon did not start"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# start_x SCREEN: Xvfb with the screen SCREEN (e.g. 1024x768x24) and openbox.
start_x() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  PIDS+=("$!")
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  [ -s "$WORK/display" ] || { log "Xvfb did not start"; exit 1; }
  DISPLAY=:$(head -n1 "$WORK/display")
  export DISPLAY

  openbox --sm-disable --config-file /dev/null >"$WORK/openbox.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { log "openbox did not start"; exit 1; }
}

# start_tray: a tray host at the bottom right, so that tray icons are shown.
start_tray() {
  trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdotool search --class trayer >/dev/null 2>&1 || { log "trayer did not start"; exit 1; }
}
