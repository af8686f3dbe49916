#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the applications benchmark in Release in the benchmarks' build folder
# (build/bench-release, the preset of that name) and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench-release"
(cd "$root" && cmake --preset bench-release >/dev/null && cmake --build --preset bench-release --target bench_applications)
QT_QPA_PLATFORM=offscreen "$build/bench/applications/bench_applications"
