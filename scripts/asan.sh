#!/usr/bin/env bash
# Builds the whole tree with the address and undefined-behaviour sanitizers
# (preset "asan": clang, float-cast-overflow, any finding aborts) and runs
# every test with ctest. Prints the build and test times.
#
# The build keeps the preset's Debug type (assertions on) but optimises at
# -O1, as the sanitizers recommend: the suite runs in a quarter of the time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

start=$(date +%s)
cmake --preset asan -DFOREST_WINDOW=ON -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build build/asan -j "$jobs"
built=$(date +%s)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks inside the system's own libraries (D-Bus, PulseAudio and ALSA under
# SDL's audio; Mesa, X and fontconfig under the window) are not ours to fix.
supp="$(mktemp)"
trap 'rm -f "$supp"' EXIT
printf 'leak:%s\n' libdbus-1.so libpulse libasound.so libfontconfig.so libX11.so libGLX_mesa.so swrast_dri.so \
  libLLVM >"$supp"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
# Tests that open a window run under a virtual display with Mesa's software renderer.
display=()
if command -v xvfb-run >/dev/null; then display=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
"${display[@]}" ctest --preset asan -j "$jobs" --timeout 900 -LE '^render$'
# The GL driver is unloaded before the process ends, so what it leaves
# allocated cannot be told apart from our leaks: the renderer's tests run
# without leak detection (address errors and undefined behaviour still abort).
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  "${display[@]}" ctest --preset asan -j "$jobs" --timeout 900 -L '^render$'
done=$(date +%s)
echo "asan: build $((built - start)) s, tests $((done - built)) s"
