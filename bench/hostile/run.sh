#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and peak memory of the Release build with hostile files: each
# case writes a settings file (and the files it names), starts dovrane under
# /usr/bin/time -v on a private Xvfb with openbox, waits for the bar window,
# opens the bar, ends it with SIGTERM and prints one row of a Markdown table.
# Start time: from the start to the bar window being on screen at the corner.
#
# Usage: bench/hostile/run.sh [path/to/dovrane]   (default build/test/app/dovrane)
# Settings (environment): TIMEOUT=60 seconds a case may take before it counts as hung.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
DOVRANE=${1:-$ROOT/build/test/app/dovrane}
TIMEOUT=${TIMEOUT:-60}
[ -x "$DOVRANE" ] || { echo "no program at $DOVRANE" >&2; exit 1; }

WORK=$(mktemp -d /tmp/dovrane-hostile.XXXXXX)
PIDS=()
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/runtime
export DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$WORK/files"
chmod 700 "$XDG_RUNTIME_DIR"
SETTINGS=$XDG_CONFIG_HOME/Dovrane.ini
F=$WORK/files

log() { printf '[hostile] %s\n' "$*" >&2; }
fail() {
  log "$*"
  exit 1
}
# Xvfb and openbox, as the end-to-end tests start them.
# shellcheck source=tests/e2e/desktop.sh
source "$ROOT/tests/e2e/desktop.sh"
start_x

# ---- the hostile files ----
mkfifo "$F/pipe.png" "$F/pipe.desktop"
printf '[Desktop Entry]\nType=Application\nName=P\nExec=true\nIcon=%s\n' "$F/pipe.png" >"$F/pipe-icon.desktop"
svg='<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><rect width="32" height="32" fill="#f0f"/></svg>'
{ printf '%s' "$svg"; head -c $((1024 * 1024 * 1024)) /dev/zero | tr '\0' ' '; } | gzip -1 >"$F/bomb.svgz"
{ printf '%s' "$svg"; head -c $((17 * 1024 * 1024)) /dev/zero | tr '\0' ' '; } >"$F/huge.svg"
head -c 2000 "$F/bomb.svgz" >"$F/cut.svgz"
convert -size 5000x5000 xc:white "$F/huge.png" 2>/dev/null || true

bar() {  # one bar of definitions whose icon files are the arguments
  local i=0 icon
  printf '[Buttons.StrHolder1_Strings]\nCount=%d\n' "$#"
  for icon in "$@"; do printf 'Item%d=T%d|/bin/true|||%s|0|\n' "$i" "$i" "$icon"; i=$((i + 1)); done
  printf '[Buttons.StrHolder4_Strings]\nCount=3\nItem0=A\nItem1=B\nItem2=C\n'
}

setup_case() {
  rm -rf "$XDG_CONFIG_HOME"; mkdir -p "$XDG_CONFIG_HOME"
  case $1 in
    "plain settings") bar /bin/true /bin/ls >"$SETTINGS" ;;
    "desktop entry whose Icon is a FIFO") bar "$F/pipe-icon.desktop" /bin/true >"$SETTINGS" ;;
    "icon file that is a FIFO") bar "$F/pipe.png" >"$SETTINGS" ;;
    "desktop entry that is a FIFO") bar "$F/pipe.desktop" >"$SETTINGS" ;;
    "settings file that is a FIFO") mkfifo "$SETTINGS" ;;
    "SVGZ inflating to 1 GB (1 MB on disk)") bar "$F/bomb.svgz" /bin/true >"$SETTINGS" ;;
    "SVGZ cut short") bar "$F/cut.svgz" >"$SETTINGS" ;;
    "SVG of 17 MB") bar "$F/huge.svg" >"$SETTINGS" ;;
    "PNG of 5000 x 5000") bar "$F/huge.png" >"$SETTINGS" ;;
    "settings with CR line ends") bar /bin/true /bin/ls | tr '\n' '\r' >"$SETTINGS" ;;
    "settings in UTF-16 with BOM") bar /bin/true /bin/ls | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$SETTINGS" ;;
    "settings with NUL bytes") { bar /bin/true; printf '\0\0\0'; } >"$SETTINGS" ;;
    "dangling symlink as settings file") ln -s "$WORK/nowhere/deeper/Dovrane.ini" "$SETTINGS" ;;
    "300 program buttons") mapfile -t many < <(yes /bin/true | head -n 300); bar "${many[@]}" >"$SETTINGS" ;;
  esac
}

# Prints "seconds-to-window peak-kB outcome" for one start.
run_case() {
  local start now w bar="" pid outcome=ok
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$WORK/time" "$DOVRANE" >"$WORK/log" 2>&1 &
  pid=$!
  local deadline=$(( $(date +%s) + TIMEOUT ))
  while [ -z "$bar" ] && [ "$(date +%s)" -lt "$deadline" ]; do
    for w in $(xdotool search --all --onlyvisible --name '^Dovrane$' 2>/dev/null || true); do
      [ "$(xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')" = "0 0" ] && bar=$w
    done
    [ -n "$bar" ] || sleep 0.01
  done
  now=$(date +%s.%N)
  [ -n "$bar" ] || outcome="no window in ${TIMEOUT} s"
  xdotool mousemove 300 300 mousemove 0 0
  sleep 0.5
  pkill -TERM -P "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    outcome="$outcome; did not end on SIGTERM"
    pkill -KILL -P "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  local peak
  peak=$(awk -F': ' '/Maximum resident set size/{print $2}' "$WORK/time")
  printf '%s %s %s\n' "$(awk -v a="$start" -v b="$now" 'BEGIN{printf "%.2f", b - a}')" "${peak:-0}" "$outcome"
}

printf '| Case | Start to bar window (s) | Peak memory (MB) | Outcome |\n|---|---|---|---|\n'
for c in "plain settings" "desktop entry whose Icon is a FIFO" "icon file that is a FIFO" \
         "desktop entry that is a FIFO" "settings file that is a FIFO" "SVGZ inflating to 1 GB (1 MB on disk)" \
         "SVGZ cut short" "SVG of 17 MB" "PNG of 5000 x 5000" "settings with CR line ends" \
         "settings in UTF-16 with BOM" "settings with NUL bytes" "dangling symlink as settings file" \
         "300 program buttons"; do
  setup_case "$c"
  read -r seconds peak outcome < <(run_case)
  printf '| %s | %s | %s | %s |\n' "$c" "$seconds" "$(( ${peak:-0} / 1024 ))" "$outcome"
done
