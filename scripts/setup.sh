#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  libglm-dev nlohmann-json3-dev libcli11-dev libssl-dev
  librecast-dev
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libstb-dev libgl-dev
  libgl1-mesa-dri libglx-mesa0 mesa-utils
  fonts-wqy-microhei
  glslang-tools xvfb xauth
  libmbedtls-dev
  # The browser build and its tests, and the Android package.
  emscripten python3-fonttools chromium
  # The balance report's plots (scripts/balance.sh), in Debian's python.
  python3-matplotlib
  openjdk-17-jdk-headless aapt zipalign apksigner android-framework-res unzip
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
# The browser tests' npm packages, as pinned in web/tests/package-lock.json,
# into the build tree.
bash "$(dirname "${BASH_SOURCE[0]}")/web_setup.sh"
