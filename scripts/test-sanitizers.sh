#!/usr/bin/env bash
# Builds the unit and widget tests (the replays of the icon fuzzer's findings
# among them) in Debug mode with AddressSanitizer and UBSan, and runs them:
# a memory fault, a leak or undefined behaviour fails the test that shows it.
# Part of the test command; needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# Line tables (-g1) are all the sanitizers' reports need, and build faster.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DDOVRANE_SANITIZE=ON -DDOVRANE_WERROR=ON
cmake --build build/asan --target unit_tests -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -L unit --output-on-failure -j"$(nproc)"
