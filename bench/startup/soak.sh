#!/usr/bin/env bash
# Soak: dovrane (Release build) with the benchmark's settings file of 3 bars x
# 30 definitions, on a private Xvfb with openbox, a tray host and a session
# bus, driven by xdotool through many open-and-fold cycles and openings of
# every dialog. Resident memory and the client's X resources (xrestop) are
# read after a warm-up and again at the end; they should not grow.
#
# Settings (environment):
#   CYCLES=1000      open-and-fold cycles: pointer onto the corner, then Esc
#   DIALOGS=300      openings of each dialog from the menu button, closed with Esc
#   WARMUP=20        cycles and openings of each dialog before the first reading
#   BUILD_DIR=build/bench-release   where the Release build goes
#   KEEP_WORK=0      keep the temporary folder when 1
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CYCLES=${CYCLES:-1000}
DIALOGS=${DIALOGS:-300}
WARMUP=${WARMUP:-20}
KEEP_WORK=${KEEP_WORK:-0}
BUILD_DIR=${BUILD_DIR:-$ROOT/build/bench-release}

log() { printf '[soak] %s\n' "$*" >&2; }

PIDS=()
WORK=$(mktemp -d /tmp/dovrane-soak.XXXXXX)
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$KEEP_WORK" = 1 ]; then log "work folder kept: $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$WORK/configure.log" \
  || { cat "$WORK/configure.log" >&2; exit 1; }
cmake --build "$BUILD_DIR" --target dovrane benchdesktop >&2
DOVRANE=${DOVRANE:-$BUILD_DIR/app/dovrane}

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION
DESKTOP=$WORK/desktop
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/startup/benchdesktop" "$DESKTOP" 2>/dev/null
export PATH=$DESKTOP/bin:$PATH
mkdir -p "$WORK/home/config" "$WORK/home/runtime" "$WORK/cache"
chmod 700 "$WORK/home/runtime"
cp "$DESKTOP/Dovrane.ini" "$WORK/home/config/Dovrane.ini"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$DESKTOP/data \
  XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/home/runtime

Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
PIDS+=("$!")
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
DISPLAY=:$(head -n1 "$WORK/display")
export DISPLAY
openbox --sm-disable --config-file /dev/null >"$WORK/openbox.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
  --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
PIDS+=("$!")
dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" --print-address=3 \
  3>"$WORK/bus-address" >"$WORK/dbus.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do [ -s "$WORK/bus-address" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus-address")
export DBUS_SESSION_BUS_ADDRESS

"$DOVRANE" >"$WORK/dovrane.log" 2>&1 &
DOVRANE_PID=$!
PIDS+=("$DOVRANE_PID")
BAR=
for _ in $(seq 200); do
  BAR=$(xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name '^Dovrane$' 2>/dev/null | head -n1 || true)
  [ -n "$BAR" ] && break
  sleep 0.05
done
[ -n "$BAR" ] || { log "no bar window"; exit 1; }

height() { xdotool getwindowgeometry "$BAR" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\)/\1/p'; }
# wait_height H: until the bar is H pixels high (5 s at most).
wait_height() {
  local i
  for i in $(seq 500); do [ "$(height)" = "$1" ] && return 0; sleep 0.01; done
  log "the bar did not reach height $1"; return 1
}
# dialogs_open: how many visible windows of dovrane other than the bar.
dialogs_open() { xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name '.' 2>/dev/null | grep -vc "^$BAR$" || true; }

cycle() {
  xdotool mousemove 600 400 mousemove 0 0
  wait_height 38
  xdotool key Escape
  wait_height 1
}

# open_dialog KEY: the menu button, then the item's accelerator; true once a
# dialog is up (3 s at most). Under load the key may come before the menu.
open_dialog() {
  local i
  xdotool mousemove 600 400 mousemove 0 0
  wait_height 38
  xdotool mousemove 20 12 click 1
  sleep 0.05
  xdotool key "$1"
  for i in $(seq 300); do [ "$(dialogs_open)" -ge 1 ] && return 0; sleep 0.01; done
  return 1
}

# dialog KEY CLOSE: opens the dialog of the menu key KEY (three tries, the
# menu closed with Esc between them), then closes it with the key CLOSE (Esc;
# the About box has no cancel button: Return).
dialog() {
  local i try
  for try in 1 2 3; do
    open_dialog "$1" && break
    log "dialog $1 did not open (try $try)"
    xdotool key Escape
    sleep 0.5
  done
  [ "$(dialogs_open)" -ge 1 ] || { log "dialog $1 did not open"; return 1; }
  xdotool key "$2"
  for i in $(seq 300); do [ "$(dialogs_open)" = 0 ] && break; sleep 0.01; done
  [ "$(dialogs_open)" = 0 ] || { log "dialog $1 did not close"; return 1; }
}

# reading LABEL: resident memory and the client's X resources.
reading() {
  sleep 1.5 # the bar folds by its timer and the dialogs' leftovers go
  local rss base xres
  rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$DOVRANE_PID/status")
  # xrestop names a client by the base of its resource ids: the bar's id
  # without the low 21 bits (the resource mask of a default X server).
  base=$(printf '0x%x' $((BAR & ~0x1fffff)))
  xres=$(xrestop -b -m 1 2>/dev/null | awk -v base="$base" '
    /^[0-9]+ - / { if (found) exit; block = "" }
    { block = block $0 "\n" }
    $1 == "res_base" && $3 == base { found = 1 }
    END { if (found) printf "%s", block }' \
    | awk -F' *: *' '/^\t/ { key = $1; sub(/^\t/, "", key); if (key ~ /^res_/) next
        gsub(" ", "_", key); value = $2; sub(/^~/, "", value); printf "%s=%s ", key, value }')
  echo "$1 rss_kb=$rss $xres"
}

RESULTS=$WORK/results
log "warm-up: $WARMUP cycles and dialogs"
for _ in $(seq "$WARMUP"); do cycle; done
DIALOG_KEYS=("c Escape" "s Escape" "r Escape" "a Return")
for keys in "${DIALOG_KEYS[@]}"; do for _ in $(seq "$WARMUP"); do dialog $keys; done; done
reading before | tee -a "$RESULTS"

log "$CYCLES open-and-fold cycles"
for _ in $(seq "$CYCLES"); do cycle; done
reading after-cycles | tee -a "$RESULTS"
for keys in "${DIALOG_KEYS[@]}"; do
  log "$DIALOGS openings of the dialog of menu key ${keys%% *}"
  for _ in $(seq "$DIALOGS"); do dialog $keys; done
done
reading after-dialogs | tee -a "$RESULTS"

# Growth from the first reading to the last, per figure.
echo
awk '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); if (NR == 1) first[kv[1]] = kv[2]; last[kv[1]] = kv[2]; order[i] = kv[1] } n = NF }
  END { for (i = 2; i <= n; i++) { k = order[i]; g = (first[k] + 0 == 0) ? (last[k] + 0 == 0 ? 0 : 100) : (last[k] - first[k]) * 100 / first[k];
        printf "%-16s %10s -> %10s  %+.2f %%\n", k, first[k], last[k], g } }' "$RESULTS"
