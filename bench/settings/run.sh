#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the settings benchmark in Release in the benchmarks' build folder
# (build/bench-release, the preset of that name) and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench-release"
(cd "$root" && cmake --preset bench-release >/dev/null && cmake --build --preset bench-release --target bench_settings)
QT_QPA_PLATFORM=offscreen "$build/bench/settings/bench_settings"
