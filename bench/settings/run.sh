#!/usr/bin/env bash
# Builds the settings benchmark in Release in its own build folder and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-settings-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j2 bench_settings
QT_QPA_PLATFORM=offscreen "$build/bench/settings/bench_settings"
