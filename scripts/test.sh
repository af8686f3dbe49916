#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Dovrane and runs the whole test
# suite: unit and widget tests headless, end-to-end tests on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVRANE_WERROR=ON
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
