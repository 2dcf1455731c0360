#!/usr/bin/env bash
# The browser build: the same game compiled to WebAssembly by Debian's
# emscripten, beside the desktop build (which it leaves alone).
#
#   bash scripts/web.sh          build the page into build/web/ and the Node
#                                build into build/web-node/forest.js
#   bash scripts/web.sh serve    serve build/web/ on http://127.0.0.1:8765/
#                                (FOREST_WEB_PORT picks another port)
#
# The libraries the browser build compiles itself come from FOREST_WEB_DEPS
# (default ../shared/web-deps beside the repository; read-only, built out of
# tree; README names the versions it must hold). Nothing is downloaded.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [ "${1:-}" = serve ]; then
  exec /usr/bin/python3 "$root/web/serve.py" "$root/build/web" "${FOREST_WEB_PORT:-8765}"
fi

deps="$(cd "${FOREST_WEB_DEPS:-$root/../shared/web-deps}" && pwd)"
for d in recastnavigation SDL2 SDL2_mixer freetype mbedtls; do
  [ -d "$deps/$d" ] || { echo "web.sh: $deps/$d is missing (set FOREST_WEB_DEPS; see README)" >&2; exit 1; }
done
command -v emcc >/dev/null || { echo "web.sh: emcc not found (Debian package emscripten; scripts/setup.sh installs it)" >&2; exit 1; }

work="$root/build/web-work"
mkdir -p "$work"
# emcc's own tools run under Node and need Debian's module folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# emscripten's cache, where its ports are built, must be writable: a tree of
# links to Debian's copy, with SDL's port taken from our sources instead of
# being fetched.
export EM_CACHE="$work/em-cache"
if [ ! -f "$EM_CACHE/.forest-ready" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$EM_CACHE"
  cp -as /usr/share/emscripten/cache/. "$EM_CACHE/"
  rm -f "$EM_CACHE/cache.lock"
  touch "$EM_CACHE/.forest-ready"
fi
export EMCC_LOCAL_PORTS="sdl2=$deps/SDL2"
export EM_FROZEN_CACHE=""

# The font, cut to the glyphs the game shows.
font="$work/forest-font.ttf"
bash "$root/scripts/web_font.sh" "$font"

jobs="${FOREST_WEB_JOBS:-$(nproc)}"
emcmake cmake -S "$root" -B "$work/cmake" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DFOREST_TESTS=OFF -DFOREST_BENCH=OFF -DFOREST_WINDOW=ON \
  -DFOREST_WERROR="${FOREST_WERROR:-OFF}" \
  -DFOREST_WEB_DEPS="$deps" -DFOREST_WEB_FONT="$font" \
  -DFOREST_WEB_OUT="$root/build/web" -DFOREST_WEB_NODE_OUT="$root/build/web-node" >/dev/null
cmake --build "$work/cmake" -j "$jobs" --target forest_page forest_node

# The page shell and the licence notices beside the game.
cp "$root"/web/shell/* "$root/build/web/"
cat "$root/web/notices-head.txt" >"$root/build/web/notices.txt"
for f in SDL2/LICENSE.txt SDL2_mixer/COPYING.txt freetype/LICENSE.TXT freetype/docs/FTL.TXT mbedtls/LICENSE recastnavigation/License.txt; do
  [ -f "$deps/$f" ] || continue
  printf '\n\n==== %s ====\n\n' "$f" >>"$root/build/web/notices.txt"
  cat "$deps/$f" >>"$root/build/web/notices.txt"
done
for pkg in emscripten libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-wqy-microhei; do
  f="/usr/share/doc/$pkg/copyright"
  [ -f "$f" ] || continue
  printf '\n\n==== %s (Debian copyright file) ====\n\n' "$pkg" >>"$root/build/web/notices.txt"
  cat "$f" >>"$root/build/web/notices.txt"
done
# Sizes before compression, for the page's loading bar.
printf '{"forest.wasm": %s, "forest.data": %s}\n' "$(stat -c %s "$root/build/web/forest.wasm")" \
  "$(stat -c %s "$root/build/web/forest.data")" >"$root/build/web/files.json"
echo "web.sh: page in build/web/, Node build in build/web-node/forest.js"
