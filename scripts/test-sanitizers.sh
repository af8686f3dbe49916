#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the unit and widget tests (the replays of the fuzzers' findings among
# them) in Debug mode with AddressSanitizer and UBSan, and runs them: a memory
# fault, a leak or undefined behaviour fails the test that shows it. The
# build and the sanitizers' options are the preset "asan" (CMakePresets.json).
# Part of the test command; needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"
