#!/usr/bin/env bash
# Benchmark: the Node build's autoplay against the desktop's, the same seed
# and game time, one core each (taskset when there is one). The two run in
# turn, desktop then Node, RUNS times, so a change in the machine's load
# falls on both sides of each pair; the figure is the median of the pairs'
# ratios, printed beside each side's fastest and median wall time.
# Prints game seconds per wall second for both and the ratio.
#   bash scripts/web_bench.sh [SEED] [GAME_SECONDS] [RUNS]     (3, 600, 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seed="${1:-3}"
seconds="${2:-600}"
runs="${3:-5}"
desktop="$root/build/release/forest"
nodejs="$root/build/web-node/forest.js"
[ -x "$desktop" ] || { echo "web_bench: build the desktop first (cmake --preset release && cmake --build build/release)" >&2; exit 1; }
[ -f "$nodejs" ] || { echo "web_bench: build the browser build first (bash scripts/web.sh)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One core for both (FOREST_BENCH_CPU picks which).
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 1 ]; then pin=(taskset -c "${FOREST_BENCH_CPU:-1}"); fi

wall() {  # wall time of one run of the command
  rm -rf "$work/data"
  local start end
  start=$(date +%s.%N)
  "${pin[@]}" "$@" --headless --autoplay --seed "$seed" --seconds "$seconds" --data-dir "$work/data" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

: >"$work/pairs"
for i in $(seq "$runs"); do
  d=$(wall "$desktop")
  n=$(wall node --no-experimental-fetch "$nodejs")
  printf '%s %s\n' "$d" "$n" >>"$work/pairs"
  printf '  pair %s: desktop %.2f s, node %.2f s, ratio %.2f\n' "$i" "$d" "$n" "$(awk -v d="$d" -v n="$n" 'BEGIN { print n / d }')"
done
printf 'autoplay seed %s, %s game s, %s pairs, load %s:\n' "$seed" "$seconds" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v s="$seconds" '
  function median(a, k,   i, j, t) {  # sorts a[1..k] in place
    for (i = 2; i <= k; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  { ++k; d[k] = $1; n[k] = $2; r[k] = $2 / $1 }
  END {
    md = median(d, k); mn = median(n, k); mr = median(r, k)
    printf "  desktop  fastest %6.2f s  median %6.2f s  %7.1f game s per wall s\n", d[1], md, s / md
    printf "  node     fastest %6.2f s  median %6.2f s  %7.1f game s per wall s\n", n[1], mn, s / mn
    printf "  node / desktop wall time, median of the pairs: %.2f (range %.2f-%.2f)\n", mr, r[1], r[k] }' "$work/pairs"
