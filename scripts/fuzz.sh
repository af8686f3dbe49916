#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers (cmake --preset fuzz: clang-14, libFuzzer, AddressSanitizer
# and UBSan) and runs each for a bounded time, default 60 seconds:
#   scripts/fuzz.sh [seconds] [icons|settings...]
# The test command runs each for a short while on every run. An input that
# makes one crash, leak, hang, allocate too much or break a rule of the
# settings file is written to its findings folder (tests/icons/fuzz/findings/,
# tests/settings/fuzz/findings/), which the unit tests read on every run: fix
# the fault, then keep the file. Each fuzzer's inputs so far are kept in
# build/fuzz/corpus/, so a later run goes on from them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(icons settings)

for fuzzer in "${fuzzers[@]}"; do
  case $fuzzer in
    icons | settings) ;;
    *)
      echo "no fuzzer named $fuzzer (icons, settings)" >&2
      exit 2
      ;;
  esac
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
build=$PWD/build/fuzz

# Runs one fuzzer for $seconds; an input that shows a fault is kept in its
# findings folder.
fuzz() {
  local fuzzer=$1 corpus=$build/corpus/$1 limits
  mkdir -p "$corpus"
  case $fuzzer in
    icons)
      "$build/tests/icons/fuzz/fuzz_icons_seeds" "$corpus"
      # Inputs up to 64 KB reach every table; no input of that size
      # justifies more than a few megabytes of memory.
      limits=(-max_len=65536 -malloc_limit_mb=64)
      ;;
    settings)
      cp tests/settings/fuzz/seeds/* "$corpus/"
      # Every check reads the whole document several times over: a few
      # kilobytes of text reach every rule and keep the runs quick.
      limits=(-max_len=8192 -malloc_limit_mb=256)
      ;;
  esac
  "$build/tests/$fuzzer/fuzz/fuzz_$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 "${limits[@]}" \
    -print_final_stats=1 -artifact_prefix="$PWD/tests/$fuzzer/fuzz/findings/" "$corpus" 2>"$build/$fuzzer.log"
}

# Each fuzzer is one process on one core: they run side by side.
pids=()
for fuzzer in "${fuzzers[@]}"; do
  echo "fuzzing $fuzzer for $seconds s"
  fuzz "$fuzzer" &
  pids+=("$!")
done
failed=0
for i in "${!fuzzers[@]}"; do
  fuzzer=${fuzzers[$i]}
  if wait "${pids[$i]}"; then
    echo "$fuzzer:"
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$fuzzer.log" | tail -n 2
  else
    tail -n 60 "$build/$fuzzer.log" >&2
    echo "the $fuzzer fuzzer found a fault: see tests/$fuzzer/fuzz/findings/" >&2
    failed=1
  fi
done
exit "$failed"
