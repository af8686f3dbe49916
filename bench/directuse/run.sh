#!/usr/bin/env bash
# Builds the direct-use benchmark in Release in its own build folder and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-directuse-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j2 bench_direct_use
QT_QPA_PLATFORM=offscreen "$build/bench/directuse/bench_direct_use"
