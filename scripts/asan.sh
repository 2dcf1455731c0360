#!/usr/bin/env bash
# Builds the whole tree with the address and undefined-behaviour sanitizers
# (preset "asan": clang, float-cast-overflow, any finding aborts) and runs
# every test with ctest. Prints the build and test times.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

start=$(date +%s)
cmake --preset asan -DFOREST_WINDOW=ON >/dev/null
cmake --build build/asan -j "$jobs"
built=$(date +%s)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests that open a window run under a virtual display with Mesa's software renderer.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset asan -j "$jobs" --timeout 900
else
  ctest --preset asan -j "$jobs" --timeout 900
fi
done=$(date +%s)
echo "asan: build $((built - start)) s, tests $((done - built)) s"
