#!/usr/bin/env bash
# Packs the browser build into an Android package, build/apk/forest.apk: a
# WebView shell (android/) that serves the page from its own assets.
#
# Settings (environment; relative paths are from the repository root):
#   FOREST_APK_WEB        the page's folder (default build/web, from scripts/web.sh)
#   FOREST_WEB_DEPS       library sources, for the dx dexer (default ../shared/web-deps)
#   FOREST_APK_KEYSTORE   keystore that signs the package; without it a
#                         throwaway debug key is made in the build tree, and
#                         the package is for testing only
#   FOREST_APK_KEYSTORE_PASSWORD  its password (required with a keystore)
#   FOREST_APK_KEY_ALIAS          the key's alias (default: the keystore's only key)
#   FOREST_APK_KEY_PASSWORD       the key's password (default: the keystore's)
#   FOREST_APK_VERSION_CODE, FOREST_APK_VERSION_NAME  override the manifest's
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

out="build/apk"
web="${FOREST_APK_WEB:-build/web}"
deps="${FOREST_WEB_DEPS:-../shared/web-deps}"
framework=/usr/share/android-framework-res/framework-res.apk
min_sdk=21

die() { echo "apk.sh: $*" >&2; exit 1; }

for tool in javac jar java keytool aapt zipalign apksigner unzip; do
  command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/setup.sh installs it)"
done
[ -f "$framework" ] || die "$framework is missing (Debian package android-framework-res)"
[ -f "$web/index.html" ] || die "no page in $web (build it with: bash scripts/web.sh)"
# The libraries' licences travel with every copy of the page.
[ -f "$web/notices.txt" ] || die "$web/notices.txt is missing: the package must carry the notices"

if [ -n "${FOREST_APK_KEYSTORE:-}" ]; then
  [ -f "$FOREST_APK_KEYSTORE" ] || die "no keystore at $FOREST_APK_KEYSTORE"
  [ -n "${FOREST_APK_KEYSTORE_PASSWORD:-}" ] || die "FOREST_APK_KEYSTORE_PASSWORD is not set"
fi

# The dexer, built once from its sources and kept while they are unchanged.
dx_src="$deps/dalvik-dx/dx/src"
[ -d "$dx_src/com/android/dx" ] || die "no dx sources in $dx_src (see FOREST_WEB_DEPS in README.md)"
dx_dir="build/dx"
dx_jar="$dx_dir/dx.jar"
dx_stamp="$( (javac -version 2>&1; cd "$dx_src" && find . -type f -name '*.java' -print0 | sort -z \
  | xargs -0 sha256sum) | sha256sum | cut -d' ' -f1)"
if [ ! -f "$dx_jar" ] || [ "$(cat "$dx_dir/stamp" 2>/dev/null)" != "$dx_stamp" ]; then
  echo "apk.sh: building dx from $dx_src"
  rm -rf "$dx_dir"
  mkdir -p "$dx_dir"
  find "$dx_src" -type f -name '*.java' > "$dx_dir/sources.txt"
  javac -nowarn -encoding UTF-8 -XDsuppressNotes -d "$dx_dir/classes" @"$dx_dir/sources.txt"
  jar --create --file "$dx_jar" --main-class com.android.dx.command.Main -C "$dx_dir/classes" .
  rm -rf "$dx_dir/classes"
  echo "$dx_stamp" > "$dx_dir/stamp"
fi

rm -rf "$out/classes" "$out/stubs" "$out/stage" "$out"/*.apk "$out/classes.dex"
mkdir -p "$out/classes" "$out/stubs" "$out/stage/assets"

# The shell's classes, compiled against stand-ins of the framework classes
# it calls; only the shell's own classes are dexed.
find android/stubs -name '*.java' > "$out/stubs.txt"
javac --release 8 -nowarn -encoding UTF-8 -d "$out/stubs" @"$out/stubs.txt"
find android/src -name '*.java' > "$out/sources.txt"
javac --release 8 -Xlint:all -Xlint:-options -Werror -encoding UTF-8 -cp "$out/stubs" \
  -d "$out/classes" @"$out/sources.txt"
java -jar "$dx_jar" --dex --min-sdk-version="$min_sdk" --output="$out/classes.dex" "$out/classes"

# The page goes under assets/web/, the folder the shell serves.
cp -R "$web" "$out/stage/assets/web"

version_args=()
if [ -n "${FOREST_APK_VERSION_CODE:-}" ]; then version_args+=(--version-code "$FOREST_APK_VERSION_CODE"); fi
if [ -n "${FOREST_APK_VERSION_NAME:-}" ]; then version_args+=(--version-name "$FOREST_APK_VERSION_NAME"); fi
if [ "${#version_args[@]}" -gt 0 ]; then version_args+=(--replace-version); fi
debug_args=()
if [ -z "${FOREST_APK_KEYSTORE:-}" ]; then debug_args=(--debug-mode); fi

# Asset names starting with "_" are kept (aapt drops them by default).
aapt package -f "${version_args[@]}" "${debug_args[@]}" \
  -M android/AndroidManifest.xml -S android/res -I "$framework" \
  -A "$out/stage/assets" --ignore-assets '!.*:!*~' -F "$out/unsigned.apk"
(cd "$out" && aapt add unsigned.apk classes.dex >/dev/null)

# Every file of the page must be in the package.
(cd "$web" && find . -type f ! -name '.*' | sed 's|^\./|assets/web/|' | LC_ALL=C sort) > "$out/page-files.txt"
unzip -Z1 "$out/unsigned.apk" | grep '^assets/web/' | LC_ALL=C sort > "$out/packed-files.txt"
if ! diff -u "$out/page-files.txt" "$out/packed-files.txt" >&2; then
  die "the package's assets differ from $web"
fi

zipalign -f -p 4 "$out/unsigned.apk" "$out/aligned.apk"

sign_args=()
if [ -n "${FOREST_APK_KEYSTORE:-}" ]; then
  sign_args=(--ks "$FOREST_APK_KEYSTORE" --ks-pass env:FOREST_APK_KEYSTORE_PASSWORD)
  if [ -n "${FOREST_APK_KEY_ALIAS:-}" ]; then sign_args+=(--ks-key-alias "$FOREST_APK_KEY_ALIAS"); fi
  if [ -n "${FOREST_APK_KEY_PASSWORD:-}" ]; then sign_args+=(--key-pass env:FOREST_APK_KEY_PASSWORD); fi
else
  # A throwaway key kept in the build tree (so rebuilds can be installed over
  # each other); its random password never leaves that folder.
  key_dir="build/apk-debug-key"
  if [ ! -f "$key_dir/debug.p12" ] || [ ! -f "$key_dir/password" ]; then
    echo "apk.sh: no FOREST_APK_KEYSTORE; making a debug key (the package is for testing only)"
    rm -rf "$key_dir"
    (umask 077 && mkdir -p "$key_dir" && head -c 30 /dev/urandom | base64 | tr -d '/+=\n' > "$key_dir/password")
    keytool -genkeypair -keystore "$key_dir/debug.p12" -storetype PKCS12 \
      -storepass:file "$key_dir/password" -alias forest-debug -keyalg RSA -keysize 2048 \
      -validity 10000 -dname "CN=Forest debug key, O=testing only" >/dev/null 2>&1 \
      || die "keytool could not make the debug key"
  fi
  sign_args=(--ks "$key_dir/debug.p12" --ks-pass "file:$key_dir/password" --ks-key-alias forest-debug)
  echo "apk.sh: signed with the debug key in $key_dir: for testing only"
fi
apksigner sign "${sign_args[@]}" --out "$out/forest.apk" "$out/aligned.apk"
rm -f "$out/unsigned.apk" "$out/aligned.apk" "$out"/*.idsig

echo "apk.sh: $root/$out/forest.apk ($(stat -c %s "$out/forest.apk") bytes)"
