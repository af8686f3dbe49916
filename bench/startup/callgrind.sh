#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions to the first map: the floor (bar_reference) and dovrane (with
# the settings file of 3 bars x 30 definitions, and with none) run under
# callgrind on the benchmark's desktop, counted from exec to the program's
# first call of xcb_map_window. Instruction counts repeat from run to run,
# unlike wall times on a shared machine.
#
# Settings (environment):
#   DOVRANE=path   count this dovrane instead of the one built
#   BEFORE=path    count this earlier build of dovrane as well
#   PROFILES=dir   keep each run's profile there (callgrind_annotate reads it)
#   BUILD_DIR, KEEP_WORK: see common.sh
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BENCH_NAME=callgrind
# shellcheck source=bench/startup/common.sh
. "$ROOT/bench/startup/common.sh"
BEFORE=${BEFORE:-}
PROFILES=${PROFILES:-}

build_release dovrane bar_reference benchdesktop
DOVRANE=${DOVRANE:-$BUILD_DIR/app/dovrane}
REFERENCE=$BUILD_DIR/bench/startup/bar_reference

make_desktop
start_session_bus
E2E_SCREEN=1024x768x24
start_x
start_tray_host

# count LABEL SETTINGS PROGRAM: the instructions of PROGRAM to its first map,
# with the settings file SETTINGS (empty: none).
count() {
  local label=$1 settings=$2 program=$3
  rm -rf "${WORK:?}/home"
  mkdir -p "$WORK/home/config" "$DESKTOP/data" "$WORK/cache" "$WORK/home/runtime"
  chmod 700 "$WORK/home/runtime"
  [ -z "$settings" ] || cp "$settings" "$WORK/home/config/Dovrane.ini"
  local out=$WORK/cg.$label
  rm -f "$out" "$out".*
  HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$DESKTOP/data \
    XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/home/runtime \
    valgrind --tool=callgrind --dump-before=xcb_map_window --callgrind-out-file="$out" "$program" \
    >"$WORK/$label.log" 2>&1 &
  local pid=$!
  PIDS+=("$pid")
  for _ in $(seq 600); do
    [ -s "$out.1" ] && grep -q '^totals:' "$out.1" && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -s "$out.1" ] || fail "$label: no profile to the first map (see $WORK/$label.log)"
  [ -z "$PROFILES" ] || { mkdir -p "$PROFILES"; cp "$out.1" "$PROFILES/callgrind.$label"; }
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out.1"
}

# A first run of each fills the icon cache and the disk cache.
for program in "$REFERENCE" "$DOVRANE"; do
  count warmup "$DESKTOP/Dovrane.ini" "$program" >/dev/null
done

floor=$(count reference "" "$REFERENCE")
full=$(count dovrane "$DESKTOP/Dovrane.ini" "$DOVRANE")
empty=$(count empty "" "$DOVRANE")
report() { awk -v n="$2" -v f="$floor" 'BEGIN { printf "%-34s %12.2f M  %5.2f x floor\n", "'"$1"'", n / 1e6, n / f }'; }
echo "instructions from exec to the first map (callgrind); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
report "floor (bar_reference)" "$floor"
report "dovrane, 3 bars x 30 definitions" "$full"
report "dovrane, empty settings file" "$empty"
if [ -n "$BEFORE" ]; then
  report "earlier build, 3 bars x 30" "$(count before "$DESKTOP/Dovrane.ini" "$BEFORE")"
  report "earlier build, empty settings" "$(count beforeempty "" "$BEFORE")"
fi
