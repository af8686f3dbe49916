#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes app/first-functions.txt: the program's own functions that run while
# the bar starts with the benchmark's settings file (3 bars x 30 definitions),
# waits folded, opens, switches bars and folds again. A Release build places
# them together at the head of the program's code (app/FirstFunctions.cmake),
# so that the pages of code the folded bar holds are the pages it uses.
#
# The functions are seen by callgrind, on the benchmark's desktop (Xvfb,
# openbox, tray host). Run it again after changes to what runs at start-up:
# the linker passes over a name that no longer exists, and places a function
# the list does not name with the rest of the code.
#
# Settings (environment):
#   OUTPUT=path      write the list there instead of app/first-functions.txt
#   BUILD_DIR, KEEP_WORK: see common.sh
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BENCH_NAME=order-functions
# shellcheck source=bench/startup/common.sh
. "$ROOT/bench/startup/common.sh"
OUTPUT=${OUTPUT:-$ROOT/app/first-functions.txt}

build_release dovrane benchdesktop
DOVRANE=$BUILD_DIR/app/dovrane

make_desktop
start_session_bus
E2E_SCREEN=1024x768x24
start_x
start_tray_host

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s, at most SECONDS.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The bar's width: 1 folded, more open.
bar_width() {
  local window
  window=$(xdotool search --onlyvisible --name '^Dovrane$' 2>/dev/null | head -n1) || true
  [ -n "$window" ] && xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'
}
opened() { [ "$(bar_width)" -gt 1 ] 2>/dev/null; }
folded() { [ "$(bar_width)" = 1 ]; }

mkdir -p "$WORK/home/config" "$DESKTOP/data" "$WORK/cache" "$WORK/home/runtime"
chmod 700 "$WORK/home/runtime"
cp "$DESKTOP/Dovrane.ini" "$WORK/home/config/Dovrane.ini"
# start_dovrane [WRAPPER...]: starts dovrane in the benchmark's home; its
# process is $pid.
start_dovrane() {
  HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$DESKTOP/data \
    XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/home/runtime \
    "$@" "$DOVRANE" >>"$WORK/dovrane.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
}

# A first start fills the icon cache, as a user's every start but the first
# finds it, and as the benchmarks measure.
start_dovrane
wait_for 30 folded || fail "the bar did not show folded (see $WORK/dovrane.log)"
sleep 3
kill "$pid"
wait "$pid" 2>/dev/null || true

profile=$WORK/callgrind.out
start_dovrane valgrind --tool=callgrind --demangle=no --callgrind-out-file="$profile"

# functions_of PROFILE: the functions of the program's own file that ran in
# one dump of callgrind's, sorted. A "fn=" line names a function of the
# object of the last "ob=" line; callgrind names a function or an object the
# first time a dump gives its number, as "(n) name", on any line ("cfn=" and
# "cob=" too), and later gives the number only.
functions_of() {
  awk -v program="$DOVRANE" '
    function id_of(field) { sub(/^c?(ob|fn)=/, "", field); return field }
    /^c?ob=/ { id = id_of($1); if (NF > 1) objects[id] = $2; if ($1 ~ /^ob=/) current = objects[id]; next }
    /^c?fn=/ {
      id = id_of($1); if (NF > 1) functions[id] = $2
      if ($1 ~ /^fn=/ && current == program) used[id] = 1
    }
    END { for (id in used) print functions[id] }
  ' "$1" | sed "s/'[0-9]*\$//" | { grep -v '^0x\|^(' || true; } | with_base_variants | LC_ALL=C sort -u
}

# with_base_variants: each name, and for a constructor or destructor named as
# the complete object's (C1, D1) also the base object's (C2, D2): GCC puts
# the one body of both in the section named for the second, and callgrind
# may name the function by the first.
with_base_variants() { sed 'p; s/\([CD]\)1\([EI]\)/\12\2/g'; }

# dump N: callgrind writes what ran since its last dump to $profile.N.
dump() {
  callgrind_control --dump "$pid" >/dev/null 2>&1
  wait_for 30 test -s "$profile.$1" || fail "callgrind wrote no profile $1"
}

# Under callgrind the program runs some fifty times slower than it does: the
# pictures of the first bar's buttons are made well within 15 s.
wait_for 120 folded || fail "the bar did not show folded (see $WORK/dovrane.log)"
sleep 15
dump 1
xdotool mousemove 300 300 sleep 0.2 mousemove 0 0
wait_for 60 opened || fail "the bar did not open"
sleep 5
# The second and third bars' selectors, as the benchmark's probe clicks them.
for x in 22 35; do
  xdotool mousemove "$x" 32 click 1
  sleep 5
done
xdotool mousemove 500 500
wait_for 60 folded || fail "the bar did not fold"
sleep 2
dump 2
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# The start-up's functions first, then those the first opening adds: the
# folded bar holds the pages of the first, and the opened bar those of both.
functions_of "$profile.1" >"$WORK/start.txt"
[ -s "$WORK/start.txt" ] || fail "callgrind named no function of $DOVRANE"
functions_of "$profile.2" | LC_ALL=C comm -13 "$WORK/start.txt" - >"$WORK/open.txt"
{
  echo "# The program's own functions that run while the bar starts and waits folded,"
  echo "# then those that run when it opens, switches bars and folds. Written by"
  echo "# bench/startup/order-functions.sh; a Release build places them first in"
  echo "# the program's code, in this order."
  cat "$WORK/start.txt"
  echo "# opening, switching bars, folding"
  cat "$WORK/open.txt"
} >"$OUTPUT.new"
mv "$OUTPUT.new" "$OUTPUT"
log "$(wc -l <"$WORK/start.txt") + $(wc -l <"$WORK/open.txt") functions written to $OUTPUT"
