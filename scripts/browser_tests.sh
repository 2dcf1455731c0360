#!/usr/bin/env bash
# The browser tests: the built page (build/web, from scripts/web.sh) played in
# Debian's headless chromium as a phone, through touch events only. The
# desktop build (build/release/forest) makes the save set that the browser
# must load. Screenshots and logs go to build/web-tests/artifacts.
#
#   bash scripts/browser_tests.sh                 the tests
#   bash scripts/browser_tests.sh --measure       the tests and the figures
#   bash scripts/browser_tests.sh --root DIR --origin https://HOST/ home
#                                                 a copy of the page, served at
#                                                 that origin, reaches home
# Arguments go to web/tests/run.mjs (its head lists them all). puppeteer-core
# comes from scripts/setup.sh (through scripts/web_setup.sh): nothing is
# installed or downloaded here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec node --no-experimental-fetch "$root/web/tests/run.mjs" --npm "${FOREST_NPM_DIR:-$root/build/npm}" "$@"
