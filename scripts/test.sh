#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Dovrane and runs the whole test
# suite: the style checks, the check that the translations are up to date,
# the unit and widget tests headless under the sanitizers, a short run of
# each fuzzer, then the program as users get it
# (Release) with its end-to-end tests on Xvfb. The builds are the presets
# "asan", "fuzz" and "test" of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step says how long it took, so that the suite's time can be kept down
# where it goes.
step() {
  local started=$SECONDS
  "$@"
  echo "== $* took $((SECONDS - started)) s (at $SECONDS s)"
}
step bash scripts/install-deps.sh
step bash scripts/check-format.sh
step bash scripts/check-shell.sh
step bash scripts/check-translations.sh
step bash scripts/test-sanitizers.sh
# Long enough to catch a fault that the first few thousand inputs show.
step bash scripts/fuzz.sh "${FUZZ_SECONDS:-15}"
step cmake --preset test
step cmake --build --preset test -j"$(nproc)"
step ctest --preset e2e -j"$(nproc)"
