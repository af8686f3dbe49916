#!/usr/bin/env bash
# Start-up, memory, idle and reveal benchmark: dovrane (Release build) against
# bar_reference, the least Qt program that shows the same folded window and
# tray icon, on a private Xvfb with openbox and a tray host.
#
# Settings (environment):
#   RUNS=5           runs of each program, alternating which goes first
#   IDLE_SECONDS=30  folded and idle period over which wakeups and CPU are counted
#   SETTLE_SECONDS=2 wait after the window is mapped before memory is read and
#                    the idle period starts
#   REVEALS=5        reveals per dovrane run (pointer away, then onto the corner)
#   TRAY=1           start a tray host (trayer), so that both tray icons exist
#   WARMUP=1         one discarded short run of each program first (disk cache)
#   BUILD_DIR=build/bench-release   where the Release build goes
#   KEEP_WORK=0      keep the temporary folder (logs, raw figures) when 1
#
# Quick check: RUNS=3 IDLE_SECONDS=10 bench/startup/run.sh
#
# Qt flushes its pixmap cache once, 30 s after the first picture went into it
# (here the tray icon's), and then stops its timer: an idle period from 2 s to
# 32 s after start-up holds that one wakeup in both programs. SETTLE_SECONDS=35
# measures the idle state after it.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
RUNS=${RUNS:-5}
IDLE_SECONDS=${IDLE_SECONDS:-30}
SETTLE_SECONDS=${SETTLE_SECONDS:-2}
REVEALS=${REVEALS:-5}
TRAY=${TRAY:-1}
WARMUP=${WARMUP:-1}
KEEP_WORK=${KEEP_WORK:-0}
BUILD_DIR=${BUILD_DIR:-$ROOT/build/bench-release}

log() { printf '[bench] %s\n' "$*" >&2; }

PIDS=()
WORK=$(mktemp -d /tmp/dovrane-bench.XXXXXX)
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$KEEP_WORK" = 1 ]; then log "work folder kept: $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- build ------------------------------------------------------------------
bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$WORK/configure.log" \
  || { cat "$WORK/configure.log" >&2; exit 1; }
cmake --build "$BUILD_DIR" --target dovrane bar_reference barprobe >&2
DOVRANE=$BUILD_DIR/app/dovrane
REFERENCE=$BUILD_DIR/bench/startup/bar_reference
PROBE=$BUILD_DIR/bench/startup/barprobe

# ---- a private desktop --------------------------------------------------------
export DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORMTHEME

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
PIDS+=("$!")
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { log "Xvfb did not start"; exit 1; }
DISPLAY=:$(head -n1 "$WORK/display")
export DISPLAY

openbox --sm-disable --config-file /dev/null >"$WORK/openbox.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { log "openbox did not start"; exit 1; }

if [ "$TRAY" = 1 ]; then
  trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
  PIDS+=("$!")
  for _ in $(seq 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdotool search --class trayer >/dev/null 2>&1 || { log "trayer did not start"; exit 1; }
fi

# ---- runs ---------------------------------------------------------------------
RESULTS=$WORK/results
: >"$RESULTS"
FAILED=0

# probe LABEL IDLE SETTLE REVEALS COMMAND OUTPUT: one measured run with empty
# settings; its line of figures is shown and appended to OUTPUT.
probe() {
  local label=$1 idle=$2 settle=$3 reveals=$4 program=$5 output=$6
  rm -rf "${WORK:?}/home"
  mkdir -p "$WORK/home/config" "$WORK/home/data" "$WORK/home/cache" "$WORK/home/runtime"
  chmod 700 "$WORK/home/runtime"
  local out=$WORK/probe.out rc=0
  HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$WORK/home/data \
    XDG_CACHE_HOME=$WORK/home/cache XDG_RUNTIME_DIR=$WORK/home/runtime \
    "$PROBE" --label "$label" --idle "$idle" --settle "$settle" --reveals "$reveals" \
    --log "$WORK/$label.log" -- "$program" >"$out" &
  local probe_pid=$!
  PIDS+=("$probe_pid")
  wait "$probe_pid" || rc=$?
  cat "$out" >>"$output"
  cat "$out" >&2
  [ "$rc" = 0 ] || { log "run of $label failed (status $rc): $(cat "$out")"; return 1; }
}

if [ "$WARMUP" = 1 ]; then
  log "warm-up (discarded)"
  probe dovrane 0 0.5 0 "$DOVRANE" /dev/null || true
  probe reference 0 0.5 0 "$REFERENCE" /dev/null || true
fi

for run in $(seq "$RUNS"); do
  if [ $((run % 2)) = 1 ]; then order="dovrane reference"; else order="reference dovrane"; fi
  for which in $order; do
    log "run $run/$RUNS: $which (idle ${IDLE_SECONDS} s)"
    if [ "$which" = dovrane ]; then
      probe dovrane "$IDLE_SECONDS" "$SETTLE_SECONDS" "$REVEALS" "$DOVRANE" "$RESULTS" || FAILED=1
    else
      probe reference "$IDLE_SECONDS" "$SETTLE_SECONDS" 0 "$REFERENCE" "$RESULTS" || FAILED=1
    fi
  done
done

# ---- summary ------------------------------------------------------------------
# values PROGRAM KEY: the numeric values of KEY over the successful runs, sorted.
values() {
  grep "^program=$1 " "$RESULTS" | grep -v ' error=' \
    | tr ' ' '\n' | sed -n "s/^$2=\([0-9.]*\)$/\1/p" | sort -g
}
# stats PROGRAM KEY: "median min max" or "n/a".
stats() {
  local v
  v=$(values "$1" "$2")
  [ -n "$v" ] || { echo "n/a"; return; }
  printf '%s\n' "$v" | awk '{ a[NR] = $1 } END {
    m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
    printf "%g %g %g\n", m, a[1], a[NR] }'
}

cell() {
  if [ "$1" = n/a ]; then echo "n/a"; return; fi
  awk -v m="$1" -v lo="$2" -v hi="$3" 'BEGIN { printf "%g (%g-%g)", m, lo, hi }'
}

row() {
  local title=$1 key=$2 target=$3 d r ratio verdict
  read -r dm dlo dhi <<<"$(stats dovrane "$key")"
  read -r rm rlo rhi <<<"$(stats reference "$key")"
  d=$(cell "$dm" "${dlo:-}" "${dhi:-}")
  r=$(cell "$rm" "${rlo:-}" "${rhi:-}")
  ratio=$(awk -v a="$dm" -v b="$rm" 'BEGIN { if (a == "n/a" || b == "n/a") print "n/a"; else if (b + 0 == 0) print (a + 0 == 0 ? "1.00" : "inf"); else printf "%.2f", a / b }')
  case $target in
    ratio) target="<= 1.15 x ref"; verdict=$(awk -v x="$ratio" 'BEGIN { print (x != "n/a" && x != "inf" && x + 0 <= 1.15) ? "met" : "missed" }') ;;
    zero) target="0"; verdict=$(awk -v x="$dm" 'BEGIN { print (x != "n/a" && x + 0 == 0) ? "met" : "missed" }') ;;
    frame) target="<= 16 ms"; verdict=$(awk -v x="$dm" 'BEGIN { print (x != "n/a" && x + 0 <= 16) ? "met" : "missed" }') ;;
    *) target="-"; verdict="" ;;
  esac
  printf '%-28s %-26s %-26s %-7s %-14s %s\n' "$title" "$d" "$r" "$ratio" "$target" "$verdict"
}

echo
echo "Dovrane against bar_reference: $RUNS runs, idle ${IDLE_SECONDS} s from ${SETTLE_SECONDS} s after mapping, $REVEALS reveals per run, tray host: $([ "$TRAY" = 1 ] && echo yes || echo no)"
echo "median (min-max) over the runs; ratio = median dovrane / median reference"
printf '%-28s %-26s %-26s %-7s %-14s %s\n' "figure" "dovrane" "reference" "ratio" "target" ""
row "start-up to mapped (ms)" startup_ms ratio
row "start-up CPU (ms)" startup_cpu_ms ratio
row "peak RSS (kB)" peak_rss_kb ratio
row "steady RSS (kB)" rss_kb ratio
row "wakeups over idle" wakeups zero
row "CPU over idle (ms, ticks)" cpu_ms -
row "CPU over idle (us, sched)" run_us -
row "reveal, first (ms)" reveal_first_ms frame
row "reveal, median (ms)" reveal_med_ms frame
row "reveal, worst (ms)" reveal_max_ms -
echo
echo "threads woken while idle (per run):"
grep -o '^program=[a-z]*\|woken=[^ ]*' "$RESULTS" | paste -d' ' - - | sort | uniq -c
exit "$FAILED"
