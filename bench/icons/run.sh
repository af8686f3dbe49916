#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark: every icon of PE libraries of 250, 500 and 1,000 icon groups,
# taken out and made into glyphs (time per icon should stay flat), and the
# 1,000-group library against icoutils (wrestool -x, then icotool -x) doing the
# extraction alone. Release build in build/bench-release.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/bench-release
rounds=${ROUNDS:-5}
(cd "$root" && cmake --preset bench-release >/dev/null && cmake --build --preset bench-release --target bench_icons >/dev/null)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Dovrane (best of $rounds rounds, a new icon service each round):"
QT_QPA_PLATFORM=offscreen "$build/bench/icons/bench_icons" --work "$work" --counts 250,500,1000 --rounds "$rounds"

pe=$work/groups-1000.dll
best_wall=
best_cpu=
for ((r = 0; r < rounds; ++r)); do
  rm -rf "$work/ico" "$work/png"
  mkdir -p "$work/ico" "$work/png"
  start=$(date +%s%N)
  # Processor time (user + system) of each tool, in seconds.
  cpu1=$( { /usr/bin/time -f '%U %S' wrestool -x -t 14 -o "$work/ico" "$pe"; } 2>&1 | tail -1)
  cpu2=$( { /usr/bin/time -f '%U %S' icotool -x -o "$work/png" "$work"/ico/*.ico; } 2>&1 | tail -1)
  end=$(date +%s%N)
  wall=$(((end - start) / 1000000))
  cpu=$(echo "$cpu1 $cpu2" | awk '{ printf "%d", ($1 + $2 + $3 + $4) * 1000 }')
  if [[ -z $best_wall || $wall -lt $best_wall ]]; then best_wall=$wall; fi
  if [[ -z $best_cpu || $cpu -lt $best_cpu ]]; then best_cpu=$cpu; fi
done
groups=$(find "$work/ico" -name '*.ico' | wc -l)
echo
echo "icoutils on the 1,000-group library (wrestool -x, then icotool -x; best of $rounds):"
echo "  $groups icons: wall ${best_wall} ms, cpu ${best_cpu} ms, $((best_cpu * 1000 / groups)) cpu us per icon"
