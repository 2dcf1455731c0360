#!/usr/bin/env bash
# Benchmark: the Node build's autoplay against the desktop's, the same seed
# and game time, one core each (taskset when there is one), best of RUNS.
# Prints game seconds per wall second for both and the ratio.
#   bash scripts/web_bench.sh [SEED] [GAME_SECONDS] [RUNS]     (3, 600, 3)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seed="${1:-3}"
seconds="${2:-600}"
runs="${3:-3}"
desktop="$root/build/release/forest"
nodejs="$root/build/web-node/forest.js"
[ -x "$desktop" ] || { echo "web_bench: build the desktop first (cmake --preset release && cmake --build build/release)" >&2; exit 1; }
[ -f "$nodejs" ] || { echo "web_bench: build the browser build first (bash scripts/web.sh)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One core for both (FOREST_BENCH_CPU picks which).
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 1 ]; then pin=(taskset -c "${FOREST_BENCH_CPU:-1}"); fi

best() {  # best wall time of $runs runs of the command
  local best="" t
  for _ in $(seq "$runs"); do
    rm -rf "$work/data"
    local start end
    start=$(date +%s.%N)
    "${pin[@]}" "$@" --headless --autoplay --seed "$seed" --seconds "$seconds" --data-dir "$work/data" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

d=$(best "$desktop")
n=$(best node --no-experimental-fetch "$nodejs")
printf 'autoplay seed %s, %s game s, best of %s:\n' "$seed" "$seconds" "$runs"
awk -v d="$d" -v n="$n" -v s="$seconds" 'BEGIN {
  printf "  desktop  %6.2f s wall  %7.1f game s per wall s\n", d, s / d
  printf "  node     %6.2f s wall  %7.1f game s per wall s\n", n, s / n
  printf "  node / desktop wall time: %.2f\n", n / d }'
