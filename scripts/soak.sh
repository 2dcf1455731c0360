#!/usr/bin/env bash
# Soak runs: the autoplay bot plays headless under the address and
# undefined-behaviour sanitizers, one process per seed, side by side, with
# the invariants checked every frame, a quit-and-restart every 4 game minutes,
# the watchdog and the memory-growth limit; one seed is played twice to check
# that it leaves byte-identical saves, and once from a hostile save set
# (FOREST_SOAK_HOSTILE_MINUTES game minutes, default 3).
#
#   bash scripts/soak.sh [SEEDS] [MINUTES]      e.g. bash scripts/soak.sh 1,2,3 20
#
# SEEDS is a comma-separated list (default 1,2,3); MINUTES is game time per
# seed (default 20). FOREST_SOAK_TIMEOUT caps the wall time of each run in
# seconds (default: none): a run that reaches it stops where it is and is
# judged on what it played (a busy machine shortens a soak rather than failing
# it); a process still alive 3 minutes later is killed and fails.
# FOREST_SOAK_BUILD picks the build:
#   asan     (default) the "asan" preset as scripts/asan.sh builds it (Debug at
#            -O1), reused when it is there: about 10 s of wall time per game
#            minute on one core;
#   release  the release build, no sanitizers: about 1 s per game minute.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds="${1:-1,2,3}"
minutes="${2:-20}"
build="${FOREST_SOAK_BUILD:-asan}"
cap="${FOREST_SOAK_TIMEOUT:-0}"
jobs="$(nproc)"

start=$(date +%s)
case "$build" in
  asan)
    # Configured as scripts/asan.sh does; an existing configuration is kept,
    # so after that script only the soak binary is brought up to date.
    if [ ! -f build/asan/CMakeCache.txt ]; then
      cmake --preset asan -DFOREST_WINDOW=ON -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" >/dev/null
    fi
    dir=build/asan ;;
  release)
    [ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
    dir=build/release ;;
  *) echo "soak: unknown build $build (asan, release)" >&2; exit 2 ;;
esac
if [ "$build" != release ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cmake --build "$dir" -j "$jobs" --target test_soak
built=$(date +%s)

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
run() {  # name, gtest filter, then environment assignments
  local name="$1" filter="$2"
  shift 2
  if [ "$cap" -gt 0 ]; then
    env "$@" FOREST_SOAK_WALL_LIMIT="$cap" timeout --signal=KILL "$((cap + 180))" "$dir/test_soak" \
      --gtest_filter="$filter" >"$logs/$name.log" 2>&1
  else
    env "$@" "$dir/test_soak" --gtest_filter="$filter" >"$logs/$name.log" 2>&1
  fi
}

pids=()
names=()
IFS=',' read -ra list <<<"$seeds"
for seed in "${list[@]}"; do
  run "seed$seed" 'Soak.BotPlays*' FOREST_SOAK_SEEDS="$seed" FOREST_SOAK_MINUTES="$minutes" &
  pids+=($!)
  names+=("seed$seed")
done
# The same seed twice, with a restart, for byte-identical saves.
twice="${FOREST_SOAK_TWICE_MINUTES:-3}"
run twice 'Soak.SameSeed*' FOREST_SOAK_SEEDS="${list[0]}" FOREST_SOAK_TWICE_MINUTES="$twice" &
pids+=($!)
names+=(twice)
# A start from a hostile but loadable save set (values at the ends of the
# 32-bit range), with a restart: a few game minutes, about 30 s on one core.
hostile="${FOREST_SOAK_HOSTILE_MINUTES:-3}"
run hostile 'Soak.HostileSaveSet*' FOREST_SOAK_SEEDS="${list[0]}" FOREST_SOAK_HOSTILE_MINUTES="$hostile" &
pids+=($!)
names+=(hostile)

status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then result=passed; else result=FAILED; status=1; fi
  grep -E '^\[soak\]|^resident|FAILED:|Failure|ERROR|runtime error' "$logs/${names[$i]}.log" || true
  echo "soak ${names[$i]}: $result"
  if [ "$result" = FAILED ]; then tail -n 40 "$logs/${names[$i]}.log"; fi
done
done_=$(date +%s)
echo "soak ($build, seeds $seeds, $minutes game minutes each): build $((built - start)) s, runs $((done_ - built)) s"

# The sanitizers' quarantine keeps freed memory resident, so resident memory
# is judged on the release build, where one is at hand (scripts/test.sh makes
# one first): the same seeds for FOREST_SOAK_MEMORY_MINUTES game minutes (60;
# about a second of wall time per game minute), all rules checked again.
memory_minutes="${FOREST_SOAK_MEMORY_MINUTES:-60}"
if [ "$build" != release ] && [ -x build/release/test_soak ] && [ "$memory_minutes" != 0 ]; then
  unset ASAN_OPTIONS UBSAN_OPTIONS
  rpids=()
  for seed in "${list[@]}"; do
    FOREST_SOAK_SEEDS="$seed" FOREST_SOAK_MINUTES="$memory_minutes" build/release/test_soak --gtest_filter='Soak.BotPlays*' \
      >"$logs/release$seed.log" 2>&1 &
    rpids+=($!)
  done
  for i in "${!rpids[@]}"; do
    seed="${list[$i]}"
    if wait "${rpids[$i]}"; then result=passed; else result=FAILED; status=1; fi
    grep -E '^\[soak\]|^resident|FAILED:' "$logs/release$seed.log" || true
    echo "soak release seed$seed: $result"
  done
  echo "soak (release, seeds $seeds, $memory_minutes game minutes each): $(( $(date +%s) - done_ )) s"
fi
exit $status
