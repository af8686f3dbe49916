# SPDX-License-Identifier: GPL-3.0-or-later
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

fail() {
  log "$*"
  exit 1
}

# shellcheck source=scripts/end-processes.sh
source "$ROOT/scripts/end-processes.sh"
# The X server, window manager, session bus and tray host, as the end-to-end
# tests start them: start_x (Xvfb with the screen E2E_SCREEN and openbox
# without a configuration of its own), start_session_bus (always a private
# bus, never that of the session the benchmark was started from), start_tray.
# shellcheck source=tests/e2e/desktop.sh
source "$ROOT/tests/e2e/desktop.sh"
E2E_WM=openbox
OPENBOX_CONFIG=/dev/null
export DBUS_SESSION_BUS_ADDRESS=disabled:

# The tray host, or the end of the benchmark: its figures count the tray icon.
start_tray_host() {
  start_tray
  xdotool search --class trayer >/dev/null 2>&1 || fail "trayer did not start"
}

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

