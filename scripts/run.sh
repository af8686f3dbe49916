#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Dovrane in Release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)" --target dovrane
exec build/release/app/dovrane
