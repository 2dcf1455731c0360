#!/usr/bin/env bash
# Rebuilds the seed corpora under fuzz/corpus/ from save files written by the
# game itself: a headless run of `forest` in a fresh data folder, once at
# home and once through a battle. Usage: fuzz/make_corpus.sh [FOREST_BINARY]
# (default build/release/forest). Needs the openssl tool to open the files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
forest="${1:-$root/build/release/forest}"
key="ForestArpg-SaveKey-2024-default!"   # the game's default key (game/data/SaveSettings.h)
hexkey="$(printf '%s' "$key" | od -An -tx1 | tr -d ' \n')"
files=(Player Shop Knapsack Equip Action QiangHua DaZao)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
env -u FOREST_SAVE_KEY "$forest" --headless --scene GameHome --data-dir "$work/home" --frames 30 >/dev/null 2>&1
env -u FOREST_SAVE_KEY "$forest" --headless --data-dir "$work/battle" --battle 10 --frames 600 >/dev/null 2>&1

out="$root/fuzz/corpus"
rm -rf "$out"
mkdir -p "$out/load_chain" "$out/records_json" "$out/base64"
byte() { printf "\\$(printf '%03o' "$1")"; }
for run in home battle; do
  for i in "${!files[@]}"; do
    name="${files[$i]}"
    file="$work/$run/$name.txt"
    plain="$work/$run/$name.json"
    openssl enc -d -aes-256-ecb -K "$hexkey" -base64 -A -in "$file" -out "$plain"
    # load_chain: the file as it is, its JSON sealed by the target, and the file as the backup.
    { byte "$i"; cat "$file"; } >"$out/load_chain/$run-$name-file"
    { byte $((i | 8)); cat "$plain"; } >"$out/load_chain/$run-$name-sealed"
    { byte $((i | 16)); cat "$file"; } >"$out/load_chain/$run-$name-backup"
    cp "$plain" "$out/records_json/$run-$name.json"
    cp "$file" "$out/base64/$run-$name.txt"
  done
done
{ byte 7; printf '{"saveKey":"settings-key-0123456789abcdefghi"}'; } >"$out/load_chain/settings-key"
{ byte 7; printf '{"clientId":"x"}'; } >"$out/load_chain/settings-no-key"
# Identical seeds once only (the two runs share most lists).
for dir in "$out"/*; do
  declare -A seen=()
  for f in "$dir"/home-* "$dir"/battle-* "$dir"/settings-*; do
    [[ -e "$f" ]] || continue
    sum="$(md5sum <"$f" | cut -d' ' -f1)"
    if [[ -n "${seen[$sum]:-}" ]]; then rm -f "$f"; else seen[$sum]=1; fi
  done
  unset seen
done
find "$out" -type f | wc -l
