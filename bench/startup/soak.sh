#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
#   DOVRANE=path     soak this dovrane instead of the one built
#   BUILD_DIR, KEEP_WORK: see common.sh
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BENCH_NAME=soak
# shellcheck source=bench/startup/common.sh
. "$ROOT/bench/startup/common.sh"
CYCLES=${CYCLES:-1000}
DIALOGS=${DIALOGS:-300}
WARMUP=${WARMUP:-20}

build_release dovrane benchdesktop
DOVRANE=${DOVRANE:-$BUILD_DIR/app/dovrane}

make_desktop
mkdir -p "$WORK/home/config" "$WORK/home/runtime" "$WORK/cache"
chmod 700 "$WORK/home/runtime"
cp "$DESKTOP/Dovrane.ini" "$WORK/home/config/Dovrane.ini"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$DESKTOP/data \
  XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/home/runtime
start_session_bus
E2E_SCREEN=1600x900x24
start_x
start_tray_host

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
  for _ in $(seq 500); do [ "$(height)" = "$1" ] && return 0; sleep 0.01; done
  log "the bar did not reach height $1"; return 1
}
# dialog_windows TITLE: how many visible windows of dovrane have the title
# TITLE (a menu, a tooltip or the bar's own windows have other names).
dialog_windows() {
  xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name "^$1\$" 2>/dev/null | wc -l
}
# windows_shown: the titles of dovrane's visible windows, for a failure's log.
windows_shown() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$DOVRANE_PID" --name '.' 2>/dev/null); do
    printf '%s "%s"; ' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
  done
}

# open_bar: the pointer away, then onto the corner, until the bar is open. An
# opening that does not come is logged with what is on the screen, counted
# (MISSED) and tried again, three times at most.
MISSED=0
open_bar() {
  local try
  for try in 1 2 3; do
    xdotool mousemove 600 400 mousemove 0 0
    wait_height 38 && return 0
    MISSED=$((MISSED + 1))
    log "the bar did not open (try $try): $(xdotool getwindowgeometry "$BAR" | tr -s '\n ' ' ')," \
      "pointer $(xdotool getmouselocation), shown: $(windows_shown) stack: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  done
  return 1
}

cycle() {
  open_bar
  xdotool key Escape
  wait_height 1
}

# open_dialog KEY TITLE: the menu button, then the item's accelerator; true
# once the dialog titled TITLE is up (3 s at most). Under load the key may
# come before the menu.
open_dialog() {
  open_bar
  xdotool mousemove 20 12 click 1
  sleep 0.05
  xdotool key "$1"
  for _ in $(seq 300); do [ "$(dialog_windows "$2")" -ge 1 ] && return 0; sleep 0.01; done
  return 1
}

# dialog KEY CLOSE TITLE: opens the dialog titled TITLE by the menu key KEY
# (three tries, the menu closed with Esc between them), then closes it with
# the key CLOSE (Esc; the About box has no cancel button: Return).
dialog() {
  local try
  for try in 1 2 3; do
    open_dialog "$1" "$3" && break
    log "dialog \"$3\" did not open (try $try); shown: $(windows_shown)"
    xdotool key Escape
    sleep 0.5
  done
  [ "$(dialog_windows "$3")" -ge 1 ] || { log "dialog \"$3\" did not open"; return 1; }
  xdotool key "$2"
  for _ in $(seq 300); do [ "$(dialog_windows "$3")" = 0 ] && break; sleep 0.01; done
  [ "$(dialog_windows "$3")" = 0 ] || { log "dialog \"$3\" did not close; shown: $(windows_shown)"; return 1; }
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
# Each dialog: its menu key, the key that closes it and its title.
DIALOGS_SOAKED=("c Escape Customize Dovrane" "s Escape Set Bar Names" "r Escape Run" "a Return About Dovrane")
# soak_dialog "KEY CLOSE TITLE" COUNT
soak_dialog() {
  local key close title
  read -r key close title <<<"$1"
  for _ in $(seq "$2"); do dialog "$key" "$close" "$title"; done
}

log "warm-up: $WARMUP cycles and openings of each dialog"
for _ in $(seq "$WARMUP"); do cycle; done
for entry in "${DIALOGS_SOAKED[@]}"; do soak_dialog "$entry" "$WARMUP"; done
reading before | tee -a "$RESULTS"

log "$CYCLES open-and-fold cycles"
for _ in $(seq "$CYCLES"); do cycle; done
reading after-cycles | tee -a "$RESULTS"
for entry in "${DIALOGS_SOAKED[@]}"; do
  read -r _ _ title <<<"$entry"
  log "$DIALOGS openings of \"$title\""
  soak_dialog "$entry" "$DIALOGS"
  reading "after-${title// /-}" | tee -a "$RESULTS"
done

# Each figure at every reading, and its growth over the whole soak.
echo
awk '{ phase[NR] = $1; for (i = 2; i <= NF; i++) { split($i, kv, "="); v[NR, kv[1]] = kv[2]; if (NR == 1) key[i] = kv[1] } n = NF }
  END {
    printf "%-14s", "figure"; for (r = 1; r <= NR; r++) printf " %22s", phase[r]; printf " %8s\n", "growth"
    for (i = 2; i <= n; i++) {
      k = key[i]; a = v[1, k]; b = v[NR, k]
      printf "%-14s", k; for (r = 1; r <= NR; r++) printf " %22s", v[r, k]
      printf " %+7.2f%%\n", (a + 0 == 0) ? (b + 0 == 0 ? 0 : 100) : (b - a) * 100 / a
    } }' "$RESULTS"
echo "openings of the bar that did not come at the first try: $MISSED"
