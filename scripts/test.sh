#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="$(nproc)"

cmake --preset release
cmake --build build/release -j "$jobs"
# Tests that open a window run under a virtual display with Mesa's software renderer.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset release -j "$jobs" --timeout 600
else
  ctest --preset release -j "$jobs" --timeout 600
fi
if [ -x scripts/check_shaders.sh ]; then bash scripts/check_shaders.sh; fi
