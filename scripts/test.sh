#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Dovrane and runs the whole test
# suite: the unit and widget tests headless under the sanitizers, then the
# program as users get it (Release) with its end-to-end tests on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/test-sanitizers.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVRANE_WERROR=ON -DDOVRANE_UNIT_TESTS_IN_ALL=OFF
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test -LE unit --output-on-failure -j"$(nproc)"
