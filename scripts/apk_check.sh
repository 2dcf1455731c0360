#!/usr/bin/env bash
# Builds the Android package (scripts/apk.sh) and checks it: the signature,
# what a phone's installer reads from it, the shell's answers to requests,
# and that the page files inside it, served to headless chromium at the
# origin the shell serves them from, start the game and reach home by touch.
# Takes apk.sh's settings, and FOREST_NPM_DIR: where the browser tests' npm
# packages are installed (build/npm). Screenshots are left in build/apk/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/apk.sh
apk=build/apk/forest.apk
origin=https://appassets.androidplatform.net/
passed=0
failed=0
check() { # name, then the command that must succeed
  local name="$1"
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL $name" >&2; fi
}
has() { grep -qxF -- "$1" "$2"; }

check "apksigner verify" apksigner verify "$apk"
check "zipalign" zipalign -c -p 4 "$apk"

badging=build/apk/badging.txt
aapt dump badging "$apk" > "$badging"
manifest=build/apk/manifest-tree.txt
aapt dump xmltree "$apk" AndroidManifest.xml > "$manifest"
check "package name" grep -q "^package: name='org.forest.game' " "$badging"
check "launchable activity" grep -q "^launchable-activity: name='org.forest.game.MainActivity'" "$badging"
check "OpenGL ES 3 required" has "  uses-gl-es: '0x30000'" "$badging"
check "landscape" has "  uses-feature: name='android.hardware.screen.landscape'" "$badging"
# sensorLandscape is 6: either landscape way up, never portrait.
check "sensorLandscape" grep -q 'android:screenOrientation(0x0101001e)=(type 0x10)0x6$' "$manifest"
check "the launcher activity is exported" grep -q 'android:exported(0x01010010)=(type 0x12)0xffffffff$' "$manifest"
check "no permission asked" bash -c "! grep -q '^uses-permission' '$badging'"
if [ -n "${FOREST_APK_KEYSTORE:-}" ]; then
  check "a release package is not debuggable" bash -c "! grep -q '^application-debuggable' '$badging'"
fi

# The shell's routes, on the desktop's JVM.
tests=build/apk/tests
rm -rf "$tests"
javac --release 8 -encoding UTF-8 -d "$tests" android/src/org/forest/game/AssetRoutes.java \
  android/src/org/forest/game/PageScripts.java android/tests/org/forest/game/*.java
check "AssetRoutesTest" java -cp "$tests" org.forest.game.AssetRoutesTest
# The very scripts the activity's pause and resume run, for the browser check.
java -cp "$tests" org.forest.game.PrintPageScripts > build/apk/page-scripts.txt

# Only the shell's own classes are in the package, never the framework stand-ins.
java -cp build/dx/dx.jar android/tests/DexClasses.java build/apk/classes.dex > build/apk/dex-classes.txt
check "dex holds the shell" has "Lorg/forest/game/MainActivity;" build/apk/dex-classes.txt
check "dex holds nothing else" bash -c "! grep -v '^Lorg/forest/game/' build/apk/dex-classes.txt"

# The page as the package carries it.
assets="$(mktemp -d)"
trap 'rm -rf "$assets"' EXIT
unzip -q "$apk" 'assets/web/*' -d "$assets"
check "notices in the package" test -s "$assets/assets/web/notices.txt"
npm="${FOREST_NPM_DIR:-build/npm}"
page_args=(--root "$assets/assets/web" --origin "$origin" --npm "$npm")
shell_args=(--scripts build/apk/page-scripts.txt)
if [ -f web/tests/run.mjs ]; then
  # The browser tests' own way from the start screen to home, by touch.
  check "page from the package reaches home" node --no-experimental-fetch web/tests/run.mjs \
    "${page_args[@]}" --artifacts build/apk/artifacts home
  check "page from the package, with the shell's pause and resume" \
    node --no-experimental-fetch web/tests/apk_assets.mjs "${page_args[@]}" "${shell_args[@]}"
else
  check "page from the package reaches home, with the shell's pause and resume" \
    node --no-experimental-fetch web/tests/apk_assets.mjs "${page_args[@]}" "${shell_args[@]}" --home \
    --screenshot build/apk/home.png
fi

echo "apk check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
