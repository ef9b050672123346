#!/bin/sh
# Builds plovik with its tests and runs every test: once in a release build,
# then once more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
build="${PLOVIK_BUILD_DIR:-build}"
jobs="$(nproc 2>/dev/null || echo 4)"

# The folders of src/ include one another only downwards; checked first, as
# it needs no build.
python3 scripts/layers.py

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLOVIK_TESTS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600

if [ "${PLOVIK_SKIP_SANITIZE:-}" = "1" ]; then exit 0; fi
cmake -S . -B "$build-sanitize" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 \
  -DPLOVIK_SANITIZE=ON -DPLOVIK_BENCH=OFF -DPLOVIK_TESTS=ON
cmake --build "$build-sanitize" -j "$jobs"
LSAN_OPTIONS="suppressions=$PWD/test/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$build-sanitize" -j "$jobs" --output-on-failure --timeout 900
