#!/usr/bin/env bash
# Installs what the project needs, builds the game and starts it. Any
# arguments go to the game (see the README for its command line).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build build/release -j "$(nproc)" --target forest
exec ./build/release/forest "$@"
