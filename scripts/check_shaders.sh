#!/usr/bin/env bash
# Validates every shader of render/shaders/ as GLSL ES 3.00 (what phones run)
# and as GLSL 3.30 core (what desktops run) with glslangValidator.
# The files carry "#version 330 core"; the renderer swaps that line for
# "#version 300 es" on GLES, and so does this script.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/render/shaders"
if ! command -v glslangValidator >/dev/null; then
  echo "check_shaders: glslangValidator not found (Debian package glslang-tools)" >&2
  exit 2
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

status=0
count=0
for f in "$dir"/*.vert "$dir"/*.frag; do
  [ -e "$f" ] || continue
  name="$(basename "$f")"
  if [ "$(head -n 1 "$f")" != "#version 330 core" ]; then
    echo "FAIL $name: the first line must be '#version 330 core'" >&2
    status=1
    continue
  fi
  sed '1s/.*/#version 300 es/' "$f" >"$tmp/$name"
  for variant in "$tmp/$name:ES 3.00" "$f:GLSL 3.30"; do
    file="${variant%%:*}"
    label="${variant#*:}"
    if out="$(glslangValidator "$file" 2>&1)"; then
      echo "ok   $name ($label)"
    else
      echo "FAIL $name ($label)" >&2
      echo "$out" >&2
      status=1
    fi
  done
  count=$((count + 1))
done

if [ "$count" -eq 0 ]; then
  echo "check_shaders: no shaders in $dir" >&2
  exit 1
fi
exit $status
