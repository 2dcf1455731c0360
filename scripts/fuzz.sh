#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, address and
# undefined-behaviour sanitizers) and runs each for a number of seconds.
#   bash scripts/fuzz.sh [SECONDS [TARGET...]]   (default 120 s; all targets)
# Each run starts from a scratch copy of the committed seed corpus
# fuzz/corpus/<target>/ (and the dictionary fuzz/<target>.dict, if any) with
# -timeout=1 -rss_limit_mb=2048 and leak detection. Any crash, leak or input slower than 1 s fails the script; its
# input is copied to fuzz/regressions/<target>/, which the ordinary test run
# replays. The targets run side by side, one per core. Prints the executions
# of each target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-120}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(load_chain records_json base64); fi

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One target's run; its verdict and executions go to $work/<target>/result.
fuzz_one() {
  local t="$1" log="$work/$1/log" dict=() result=ok
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  cp fuzz/corpus/"$t"/* "$work/$t/corpus/"
  if [ -f "fuzz/$t.dict" ]; then dict=(-dict="fuzz/$t.dict"); fi
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build/fuzz/fuzz_$t" "$work/$t/corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
      -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" >"$log" 2>&1; then
    result=FAILED
  fi
  echo "$result $(awk '/stat::number_of_executed_units/ {print $2}' "$log")" >"$work/$t/result"
}

# The targets run side by side, one per core (each is single-threaded).
for t in "${targets[@]}"; do
  fuzz_one "$t" &
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
done
wait

status=0
for t in "${targets[@]}"; do
  read -r result runs <"$work/$t/result" || result=FAILED
  echo "fuzz_$t: $result, ${runs:-?} executions in $seconds s"
  for a in "$work/$t/artifacts"/*; do
    [ -e "$a" ] || continue
    mkdir -p "fuzz/regressions/$t"
    cp "$a" "fuzz/regressions/$t/"
    echo "  kept $(basename "$a") in fuzz/regressions/$t/ (the test run replays it)"
  done
  if [ "$result" != ok ]; then
    status=1
    tail -n 40 "$work/$t/log"
  fi
done
exit $status
