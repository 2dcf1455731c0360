#!/usr/bin/env bash
# The balance report: the autoplay bot plays headless from a new game, one
# process per seed side by side, each writing its events (--balance-log), and
# scripts/balance_report.py turns them into build/balance/index.html with PNG
# plots and their tables (medians and the spread over seeds).
#
#   bash scripts/balance.sh [SEEDS] [GAME_HOURS]     e.g. bash scripts/balance.sh 8 6
#
# SEEDS is a count (seeds 1 to N, default 8) or a comma-separated list
# ("3,7,11"); GAME_HOURS is game time per seed (default 6; fractions such as
# 0.05 for a quick look). FOREST_BALANCE_JOBS caps the runs at once (default:
# one per seed, at most the number of cores); FOREST_BALANCE_OUT moves the
# page (default build/balance). Uses the release build (made when missing)
# and Debian's python with python3-matplotlib (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds_arg="${1:-8}"
hours="${2:-6}"
out="${FOREST_BALANCE_OUT:-build/balance}"
python=/usr/bin/python3

if [[ "$seeds_arg" =~ ^[0-9]+$ ]]; then
  seeds=$(seq 1 "$seeds_arg" | paste -sd, -)
elif [[ "$seeds_arg" =~ ^[0-9]+(,[0-9]+)*$ ]]; then
  seeds="$seeds_arg"
else
  echo "balance: SEEDS must be a count or a comma-separated list of seeds, not \"$seeds_arg\"" >&2
  exit 2
fi
if ! [[ "$hours" =~ ^[0-9]*\.?[0-9]+$ ]] || ! awk -v h="$hours" 'BEGIN { exit !(h > 0) }'; then
  echo "balance: GAME_HOURS must be a number of game hours above 0, not \"$hours\"" >&2
  exit 2
fi
if ! "$python" -c 'import matplotlib' 2>/dev/null; then
  echo "balance: $python has no matplotlib; run scripts/setup.sh (python3-matplotlib)" >&2
  exit 1
fi
seconds=$(awk -v h="$hours" 'BEGIN { printf "%.3f", h * 3600 }')
IFS=',' read -ra list <<<"$seeds"
cores=$(nproc)
jobs="${FOREST_BALANCE_JOBS:-$(( ${#list[@]} < cores ? ${#list[@]} : cores ))}"

[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build/release -j 4 --target forest >/dev/null
forest=build/release/forest

# Only what an earlier report left there goes.
rm -rf "$out/runs" "$out"/*.png "$out/index.html" "$out/summary.json" "$out/meta.json"
mkdir -p "$out/runs"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

echo "balance: ${#list[@]} seeds × $hours game hours, $jobs at once"
start=$(date +%s.%N)
load_before=$(cut -d' ' -f1 /proc/loadavg)
failed=0
running=0
for seed in "${list[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  "$forest" --headless --autoplay --seed "$seed" --seconds "$seconds" --data-dir "$data/seed$seed" \
    --report "$out/runs/seed$seed.json" --balance-log "$out/runs/seed$seed.jsonl" \
    >"$out/runs/seed$seed.log" 2>&1 &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
end=$(date +%s.%N)
if [ "$failed" -ne 0 ]; then
  echo "balance: a run failed; see $out/runs/*.log" >&2
  exit 1
fi
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
load="$load_before before, $(cut -d' ' -f1 /proc/loadavg) after, on $cores cores"
printf '{"seeds": "%s", "hours": %s, "wallSeconds": %s, "jobs": %s, "load": "%s"}\n' \
  "$seeds" "$hours" "$wall" "$jobs" "$load" >"$out/meta.json"
echo "balance: the runs took $wall s (load $load)"
"$python" scripts/balance_report.py "$out/runs" "$out" --meta "$out/meta.json"
