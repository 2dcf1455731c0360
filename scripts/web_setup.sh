#!/usr/bin/env bash
# Installs the browser tests' npm packages (puppeteer-core and what it needs),
# exactly as pinned in web/tests/package-lock.json, into the build tree
# (build/npm/node_modules; FOREST_NPM_DIR picks another folder), never into
# the sources. puppeteer-core brings no browser: the tests drive Debian's
# chromium. Skipped when the lock has not changed since the last install.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${FOREST_NPM_DIR:-$root/build/npm}"

if ! command -v npm >/dev/null; then
  echo "web_setup.sh: npm not found; the browser tests cannot be installed" >&2
  exit 1
fi
mkdir -p "$dir"
stamp="$dir/.installed-lock"
if [ -f "$stamp" ] && [ -d "$dir/node_modules/puppeteer-core" ] && cmp -s "$stamp" "$root/web/tests/package-lock.json"; then
  exit 0
fi
cp "$root/web/tests/package.json" "$root/web/tests/package-lock.json" "$root/web/tests/.npmrc" "$dir/"
# --ignore-scripts: no package runs anything at install time.
(cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cp "$root/web/tests/package-lock.json" "$stamp"
