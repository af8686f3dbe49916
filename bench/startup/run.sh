#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up, memory, idle, reveal and bar-switch benchmark: dovrane (Release
# build) against the floor, bar_reference: the least Qt 6 Widgets program that
# maps a frameless, stay-on-top 1 x 1 window at the corner and shows a tray
# icon. It runs on a private Xvfb with openbox, a tray host and a private
# session bus, as a user's desktop has them.
#
# Start-up is timed twice: from exec to the first map of a top-level window of
# the program, as the root window reports it to barprobe, which started the
# program (with the CPU time, user + system, the program used until then), and
# from fork to the bar window being viewable, found by walking the window tree.
#
# Dovrane runs twice in each round: with a settings file of 3 bars x 30
# definitions (made by benchdesktop: icon libraries of several groups, PNG and
# SVG pictures, programs found through the icon theme and through installed
# desktop entries, desktop entries, documents and folders) and with an empty
# settings file. The three programs alternate in one run.
#
# Settings (environment):
#   RUNS=7           rounds; each runs the three programs, in a rotating order
#   IDLE_SECONDS=30  folded and idle period over which wakeups and CPU are counted
#   SETTLE_SECONDS=3 wait after the window is mapped before memory is read and
#                    the idle period starts
#   REVEALS=5        reveals per dovrane run (pointer away, then onto the corner)
#   SWITCHES=6       bar switches per dovrane run with the full settings file
#   TRAY=1           start a tray host (trayer), so that both tray icons exist
#   BUS=1            start a private session bus
#   COLD_CACHE=0     1: empty $XDG_CACHE_HOME before every run (a first start);
#                    otherwise it is kept from run to run, like a user's
#   WARMUP=1         one discarded short run of each program first (disk cache,
#                    the icon cache of every bar)
#   DOVRANE=path     measure this dovrane instead of the one built
#   BEFORE=path      also measure this earlier build of dovrane, with both
#                    settings files, in the same rotation: a before-and-after
#                    comparison in one run
#   BUILD_DIR, KEEP_WORK: see common.sh
#
# Quick check: RUNS=3 IDLE_SECONDS=10 bench/startup/run.sh
#
# Qt flushes its pixmap cache once, 30 s after the first picture went into it
# (here the tray icon's), and then stops its timer: an idle period from 3 s to
# 33 s after start-up holds that one wakeup in both programs. SETTLE_SECONDS=35
# measures the idle state after it.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BENCH_NAME=bench
# shellcheck source=bench/startup/common.sh
. "$ROOT/bench/startup/common.sh"
RUNS=${RUNS:-7}
IDLE_SECONDS=${IDLE_SECONDS:-30}
SETTLE_SECONDS=${SETTLE_SECONDS:-3}
REVEALS=${REVEALS:-5}
SWITCHES=${SWITCHES:-6}
TRAY=${TRAY:-1}
BUS=${BUS:-1}
COLD_CACHE=${COLD_CACHE:-0}
WARMUP=${WARMUP:-1}
BEFORE=${BEFORE:-}

# ---- build ------------------------------------------------------------------
build_release dovrane bar_reference barprobe benchdesktop
DOVRANE=${DOVRANE:-$BUILD_DIR/app/dovrane}
REFERENCE=$BUILD_DIR/bench/startup/bar_reference
PROBE=$BUILD_DIR/bench/startup/barprobe

# ---- a private desktop --------------------------------------------------------
make_desktop
if [ "$BUS" = 1 ]; then start_session_bus; else export DBUS_SESSION_BUS_ADDRESS=disabled:; fi
E2E_SCREEN=1024x768x24
start_x
[ "$TRAY" != 1 ] || start_tray_host

# ---- runs ---------------------------------------------------------------------
RESULTS=$WORK/results
: >"$RESULTS"
FAILED=0

# probe LABEL SETTINGS IDLE SETTLE REVEALS SWITCHES COMMAND OUTPUT [OPTION...]: one
# measured run with the settings file SETTINGS (empty: none); its line of
# figures is shown and appended to OUTPUT. The home folder is made anew for
# each run; the cache folder is kept unless COLD_CACHE=1.
probe() {
  local label=$1 settings=$2 idle=$3 settle=$4 reveals=$5 switches=$6 program=$7 output=$8
  shift 8  # the rest: further options of barprobe
  rm -rf "${WORK:?}/home"
  [ "$COLD_CACHE" = 1 ] && rm -rf "${WORK:?}/cache"
  mkdir -p "$WORK/home/config" "$DESKTOP/data" "$WORK/cache" "$WORK/home/runtime"
  chmod 700 "$WORK/home/runtime"
  [ -z "$settings" ] || cp "$settings" "$WORK/home/config/Dovrane.ini"
  local out=$WORK/probe.out rc=0
  HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$DESKTOP/data \
    XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/home/runtime \
    "$PROBE" --label "$label" --idle "$idle" --settle "$settle" --reveals "$reveals" --switches "$switches" \
    --log "$WORK/$label.log" "$@" -- "$program" >"$out" &
  local probe_pid=$!
  PIDS+=("$probe_pid")
  wait "$probe_pid" || rc=$?
  cat "$out" >>"$output"
  cat "$out" >&2
  [ "$rc" = 0 ] || { log "run of $label failed (status $rc): $(cat "$out")"; return 1; }
}

# run_one WHICH IDLE SETTLE REVEALS SWITCHES OUTPUT
run_one() {
  local which=$1 idle=$2 settle=$3 reveals=$4 switches=$5 output=$6
  case $which in
    dovrane) probe dovrane "$DESKTOP/Dovrane.ini" "$idle" "$settle" "$reveals" "$switches" "$DOVRANE" "$output" ;;
    empty) probe empty "" "$idle" "$settle" "$reveals" 0 "$DOVRANE" "$output" ;;
    reference) probe reference "" "$idle" "$settle" 0 0 "$REFERENCE" "$output" --name "" ;;
    before) probe before "$DESKTOP/Dovrane.ini" "$idle" "$settle" "$reveals" "$switches" "$BEFORE" "$output" ;;
    beforeempty) probe beforeempty "" "$idle" "$settle" "$reveals" 0 "$BEFORE" "$output" ;;
  esac
}

PROGRAMS=(dovrane reference empty)
[ -z "$BEFORE" ] || PROGRAMS=(dovrane before reference empty beforeempty)

if [ "$WARMUP" = 1 ]; then
  log "warm-up (discarded)"
  # One reveal and two switches: every bar's pictures are in the cache, as
  # after a user's first day, so that no measured switch makes them anew.
  for which in "${PROGRAMS[@]}"; do run_one "$which" 0 0.5 1 2 /dev/null || true; done
fi

# Each round starts one program further along the list.
for run in $(seq "$RUNS"); do
  count=${#PROGRAMS[@]}
  for i in $(seq 0 $((count - 1))); do
    which=${PROGRAMS[$(((run - 1 + i) % count))]}
    log "run $run/$RUNS: $which (idle ${IDLE_SECONDS} s)"
    run_one "$which" "$IDLE_SECONDS" "$SETTLE_SECONDS" "$REVEALS" "$SWITCHES" "$RESULTS" || FAILED=1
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

# row TITLE PROGRAM KEY TARGET: one figure of PROGRAM against the reference.
row() {
  local title=$1 program=$2 key=$3 target=$4 d r ratio verdict
  read -r dm dlo dhi <<<"$(stats "$program" "$key")"
  read -r rm rlo rhi <<<"$(stats reference "$key")"
  d=$(cell "$dm" "${dlo:-}" "${dhi:-}")
  r=$(cell "$rm" "${rlo:-}" "${rhi:-}")
  ratio=$(awk -v a="$dm" -v b="$rm" 'BEGIN { if (a == "n/a" || b == "n/a") print "n/a"; else if (b + 0 == 0) print (a + 0 == 0 ? "1.00" : "inf"); else printf "%.2f", a / b }')
  case $target in
    ratio) target="<= 1.00 x floor"; verdict=$(awk -v x="$ratio" 'BEGIN { print (x != "n/a" && x != "inf" && x + 0 <= 1.00) ? "met" : "missed" }') ;;
    zero) target="0"; verdict=$(awk -v x="$dm" 'BEGIN { print (x != "n/a" && x + 0 == 0) ? "met" : "missed" }') ;;
    frame) target="<= 16 ms"; verdict=$(awk -v x="$dm" 'BEGIN { print (x != "n/a" && x + 0 <= 16) ? "met" : "missed" }') ;;
    *) target="-"; verdict="" ;;
  esac
  printf '%-28s %-28s %-28s %-7s %-16s %s\n' "$title" "$d" "$r" "$ratio" "$target" "$verdict"
}

table() {
  local program=$1
  printf '%-28s %-28s %-28s %-7s %-16s %s\n' "figure" "$program" "floor" "ratio" "target" ""
  row "exec to first map (ms)" "$program" map_ms ratio
  row "CPU to first map (ms)" "$program" map_cpu_ms ratio
  row "fork to viewable (ms)" "$program" startup_ms -
  row "CPU to viewable (ms)" "$program" startup_cpu_ms -
  row "peak RSS, VmHWM (kB)" "$program" peak_rss_kb -
  row "RSS after ${SETTLE_SECONDS} s (kB)" "$program" rss_kb ratio
  row "wakeups over idle" "$program" wakeups zero
  row "CPU over idle (ms, ticks)" "$program" cpu_ms zero
  row "CPU over idle (us, sched)" "$program" run_us -
  row "reveal, first (ms)" "$program" reveal_first_ms frame
  row "reveal, median (ms)" "$program" reveal_med_ms frame
  row "reveal, worst (ms)" "$program" reveal_max_ms -
  if [ "$program" = dovrane ] || [ "$program" = before ]; then
    row "bar switch, first (ms)" "$program" switch_first_ms frame
    row "bar switch, median (ms)" "$program" switch_med_ms frame
    row "bar switch, worst (ms)" "$program" switch_max_ms -
  fi
}

echo
echo "Dovrane against the floor (bar_reference): $RUNS rounds, idle ${IDLE_SECONDS} s from ${SETTLE_SECONDS} s after mapping," \
  "$REVEALS reveals and $SWITCHES bar switches per run, tray host: $([ "$TRAY" = 1 ] && echo yes || echo no)," \
  "session bus: $([ "$BUS" = 1 ] && echo yes || echo no), cache: $([ "$COLD_CACHE" = 1 ] && echo cold || echo kept)"
echo "median (min-max) over the runs; ratio = median dovrane / median floor; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "settings file of 3 bars x 30 definitions:"
table dovrane
echo
echo "empty settings file:"
table empty
if [ -n "$BEFORE" ]; then
  echo
  echo "earlier build ($BEFORE), settings file of 3 bars x 30 definitions:"
  table before
  echo
  echo "earlier build, empty settings file:"
  table beforeempty
fi
echo
echo "threads woken while idle (per run):"
grep -o '^program=[a-z]*\|woken=[^ ]*' "$RESULTS" | paste -d' ' - - | sort | uniq -c
exit "$FAILED"
