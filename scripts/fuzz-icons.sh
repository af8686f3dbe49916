#!/usr/bin/env bash
# Fuzzes the icon readers (Windows executables, icon files, icon images) with
# libFuzzer for a bounded time, default 60 seconds:
#   scripts/fuzz-icons.sh [seconds]
# An input that makes them crash, leak, hang or allocate too much is written to
# tests/icons/fuzz/findings/, which tst_icon_fuzz_findings reads on every test
# run: fix the fault, then keep the file. Needs clang-14 and libclang-rt-14-dev.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work=${FUZZ_WORK:-$root/build-fuzz-icons}
findings=$root/tests/icons/fuzz/findings
mkdir -p "$work/corpus" "$findings"

read -r -a qt_flags <<<"$(pkg-config --cflags Qt6Gui)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Gui)"
readers=(ByteSource IconImages PeIconReader IcoReader DesktopEntries)
reader_sources=("${readers[@]/#/$root/platform/}")
reader_sources=("${reader_sources[@]/%/.cpp}")

clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "${qt_flags[@]}" "${reader_sources[@]}" "$root/tests/icons/fuzz/IconReaderFuzzer.cpp" \
  "${qt_libs[@]}" -o "$work/icon-reader-fuzzer"
clang++-14 -std=c++20 -O1 -fPIC -I"$root" "${qt_flags[@]}" \
  "$root/tests/testkit/IconFixtures.cpp" "$root/tests/icons/fuzz/WriteSeeds.cpp" "${qt_libs[@]}" -o "$work/write-seeds"
"$work/write-seeds" "$work/corpus"

# Inputs up to 64 KB reach every table; no input of that size justifies more
# than a few megabytes of memory.
"$work/icon-reader-fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
  -rss_limit_mb=1024 -malloc_limit_mb=64 -artifact_prefix="$findings/" "$work/corpus"
