#!/bin/sh
# Builds plovik with its tests and runs every test.
set -eu
cd "$(dirname "$0")/.."
build="${PLOVIK_BUILD_DIR:-build}"
jobs="$(nproc 2>/dev/null || echo 4)"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLOVIK_TESTS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
