#!/usr/bin/env bash
# The desktop build and the Node build play the same game: for each seed, both
# autoplay for the same game time and must write byte-identical save files
# (the seven .txt files) and reports.
#
#   bash scripts/web_determinism.sh [SEEDS] [SECONDS]
#
# SEEDS is a comma-separated list (default 1,2,3), SECONDS the game time of
# each run (default 600). The builds are build/release/forest and
# build/web-node/forest.js (FOREST_DESKTOP and FOREST_NODE name others); the
# two runs of a seed go side by side. On a difference it prints the first
# file (and, for the report, the first section) that differs, then runs both
# again with a state digest every second of game time to name the first
# frame where they part (that costs a second pair of runs, only on failure),
# and keeps both builds' files for a look.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seeds="${1:-1,2,3}"
seconds="${2:-600}"
desktop="${FOREST_DESKTOP:-$root/build/release/forest}"
node_build="${FOREST_NODE:-$root/build/web-node/forest.js}"
files="Action DaZao Equip Knapsack Player QiangHua Shop"

[ -x "$desktop" ] || { echo "web_determinism: no desktop build at $desktop (cmake --build build/release)" >&2; exit 1; }
[ -f "$node_build" ] || { echo "web_determinism: no Node build at $node_build (bash scripts/web.sh)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_desktop() { "$desktop" --headless --autoplay --seed "$1" --seconds "$2" --data-dir "$3" --report "$4" "${@:5}"; }
run_node() {
  node --no-experimental-fetch "$node_build" --headless --autoplay --seed "$1" --seconds "$2" --data-dir "$3" \
    --report "$4" "${@:5}"
}

# The first top-level section of two JSON reports that differs, and both sides of it.
report_diff() {
  /usr/bin/python3 - "$1" "$2" <<'EOF'
import json, sys
a, b = (json.load(open(p, encoding="utf-8")) for p in sys.argv[1:3])
for key in list(a) + [k for k in b if k not in a]:
    if a.get(key) != b.get(key):
        print(f"  first differing section: \"{key}\"")
        print("    desktop:", json.dumps(a.get(key), ensure_ascii=False)[:400])
        print("    node:   ", json.dumps(b.get(key), ensure_ascii=False)[:400])
        break
else:
    print("  the reports hold the same values but differ in their text")
EOF
}

# Both builds again with a digest line every 60 frames; the first line that differs.
first_parting() {
  local seed="$1" d="$work/trace-$seed"
  mkdir -p "$d/desktop" "$d/node"
  run_desktop "$seed" "$seconds" "$d/desktop" "$d/desktop.json" --trace-every 60 2>"$d/desktop.trace" >/dev/null &
  run_node "$seed" "$seconds" "$d/node" "$d/node.json" --trace-every 60 2>"$d/node.trace" >/dev/null &
  wait
  local line
  line="$(diff <(grep '^trace ' "$d/desktop.trace") <(grep '^trace ' "$d/node.trace") | grep -m1 '^<' || true)"
  if [ -n "$line" ]; then
    echo "  first differing digest (trace FRAME TIME-BITS DIGEST SCENE):${line#<}"
    echo "  (--trace-every 1 --trace-objects on both, around that frame, names the object)"
  else
    echo "  the digests every 60 frames agree; the difference is in what the digest leaves out"
  fi
}

passed=0
failed=0
IFS=',' read -r -a seed_list <<<"$seeds"
for seed in "${seed_list[@]}"; do
  d="$work/seed-$seed"
  mkdir -p "$d/desktop" "$d/node"
  start=$SECONDS
  run_desktop "$seed" "$seconds" "$d/desktop" "$d/desktop.json" >"$d/desktop.out" 2>&1 &
  desktop_pid=$!
  run_node "$seed" "$seconds" "$d/node" "$d/node.json" >"$d/node.out" 2>&1 &
  node_pid=$!
  status=0
  wait "$desktop_pid" || { echo "seed $seed: the desktop run failed:"; tail -5 "$d/desktop.out"; status=1; }
  wait "$node_pid" || { echo "seed $seed: the Node run failed:"; tail -5 "$d/node.out"; status=1; }
  differs=""
  if [ "$status" = 0 ]; then
    for f in $files; do
      a="$d/desktop/$f.txt" b="$d/node/$f.txt"
      if [ ! -f "$a" ] || [ ! -f "$b" ]; then
        differs="$f.txt (missing: $([ -f "$a" ] || echo desktop) $([ -f "$b" ] || echo node))"
        break
      fi
      if ! cmp -s "$a" "$b"; then
        differs="$f.txt ($( (cmp "$a" "$b" 2>&1 || true) | sed 's/^.*differ: //'))"
        break
      fi
    done
    if [ -z "$differs" ] && ! cmp -s "$d/desktop.json" "$d/node.json"; then differs="the report"; fi
  fi
  if [ "$status" = 0 ] && [ -z "$differs" ]; then
    echo "seed $seed: the save files and the report are byte-identical after $seconds s ($((SECONDS - start)) s of wall time)"
    passed=$((passed + 1))
    continue
  fi
  failed=$((failed + 1))
  [ "$status" = 0 ] || continue
  echo "seed $seed: the builds part; first difference: $differs"
  report_diff "$d/desktop.json" "$d/node.json"
  first_parting "$seed"
done
if [ "$failed" != 0 ]; then
  trap - EXIT
  echo "web_determinism: both builds' saves, reports and traces are kept in $work"
fi
echo "web_determinism: $passed passed, $failed failed"
[ "$failed" = 0 ]
