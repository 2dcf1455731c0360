#!/usr/bin/env bash
# Cuts the CJK font down to the glyphs the game can show, for the page:
# printable ASCII (numbers, item names) and every other character that
# appears in the game's sources (every caption and message is written there).
#   bash scripts/web_font.sh OUT.ttf      (FOREST_FONT picks another source font)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$1"
src="${FOREST_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}"
[ -f "$src" ] || { echo "web_font.sh: no font at $src (Debian package fonts-wqy-microhei)" >&2; exit 1; }
chars="$out.chars"
/usr/bin/python3 - "$root" "$chars" <<'PY'
import pathlib, sys
root, out = pathlib.Path(sys.argv[1]), sys.argv[2]
seen = {chr(c) for c in range(0x20, 0x7F)}
for folder in ("game", "engine", "render", "app"):
    for f in sorted((root / folder).rglob("*")):
        if f.suffix in (".cpp", ".h"):
            seen.update(c for c in f.read_text(encoding="utf-8") if ord(c) >= 0xA0)
pathlib.Path(out).write_text("".join(sorted(seen)), encoding="utf-8")
PY
# Rebuilt only when the characters or the source font change.
if [ -f "$out" ] && [ "$out" -nt "$chars" ] && [ "$out" -nt "$src" ] && cmp -s "$chars" "$out.chars.done"; then exit 0; fi
/usr/bin/python3 -m fontTools.subset "$src" --font-number=0 --text-file="$chars" \
  --output-file="$out" --no-hinting --layout-features='' --name-IDs='*' --notdef-outline
cp "$chars" "$out.chars.done"
