#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="$(nproc)"

# Every C++ file laid out as .clang-format says (about 5 s on two cores), and
# the check itself shown to refuse a file that is not.
bash scripts/format_check.sh
unformatted="$(mktemp --suffix=.cpp)"
printf 'int  main( ){return 0;}\n' >"$unformatted"
if bash scripts/format_check.sh "$unformatted" 2>/dev/null; then echo "test.sh: format_check.sh passed an unformatted file" >&2; exit 1; fi
rm -f "$unformatted"

# Warnings are errors here (there are none today; keep it so).
cmake --preset release -DFOREST_WERROR=ON
cmake --build build/release -j "$jobs"
# Tests that open a window run under a virtual display with Mesa's software renderer.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset release -j "$jobs" --timeout 600
else
  ctest --preset release -j "$jobs" --timeout 600
fi
if [ -x scripts/check_shaders.sh ]; then bash scripts/check_shaders.sh; fi
# The browser build and what checks it (FOREST_WEB=0 skips them): the Node
# build against the desktop, the page played in headless chromium as a phone,
# and the Android package around the same page.
if [ "${FOREST_WEB:-1}" != 0 ]; then
  FOREST_WERROR=ON bash scripts/web.sh
  # Every text the game shows has its glyphs in the page's cut-down font.
  FOREST_FONT=build/web-work/forest-font.ttf build/release/test_render --gtest_filter='GameTexts.*'
  bash scripts/web_determinism.sh
  bash scripts/browser_tests.sh
  # The Android package around the same page: built, its manifest and
  # signature checked, its page run in chromium at the shell's origin.
  bash scripts/apk_check.sh
fi
# The whole suite again under the address and undefined-behaviour sanitizers
# (FOREST_ASAN=0 skips it), then each fuzz target for FOREST_FUZZ_SECONDS
# seconds (60; 0 skips them; the three targets take two minutes on two
# cores); the defaults keep CI on two cores within its budget now that the
# browser build and its tests run in it too.
if [ "${FOREST_ASAN:-1}" != 0 ]; then bash scripts/asan.sh; fi
fuzz_seconds="${FOREST_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then bash scripts/fuzz.sh "$fuzz_seconds"; fi
# Soak runs of the autoplay bot under the sanitizers: seeds 1, 2 and 3 side by
# side, FOREST_SOAK game minutes each (12; 0 skips them), each run held to
# FOREST_SOAK_TIMEOUT seconds of wall time (900; about 250 on two idle cores).
# The release build's memory soak after them plays an hour of each seed. The
# sanitizer runs were 20 minutes; 12 keeps CI on two cores within its budget
# with this round's builds and tests in it.
soak_minutes="${FOREST_SOAK:-12}"
if [ "$soak_minutes" != 0 ]; then
  FOREST_SOAK_TIMEOUT="${FOREST_SOAK_TIMEOUT:-900}" bash scripts/soak.sh 1,2,3 "$soak_minutes"
fi
