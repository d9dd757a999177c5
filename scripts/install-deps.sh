#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the magazine needs.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev clang-format clang-tidy llvm
  libpng-dev libsdl2-dev libopenmpt-dev
  kbd console-setup-linux fonts-dejavu-core
  xvfb xdotool xclip x11-utils imagemagick libx11-dev libxtst-dev libxext-dev python3 zlib1g-dev
  libarchive-dev mtools dosfstools zip jlha-utils
  libcairo2-dev libpango1.0-dev libcups2-dev cups cups-client cups-filters poppler-utils
  chromium tidy python3-fonttools hunspell hunspell-de-de
  desktop-file-utils appstream lintian dpkg-dev fakeroot file gzip groff-base gettext openbox
  emscripten nodejs node-acorn
  speech-dispatcher libspeechd-dev libdbus-1-dev dbus-daemon
)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"
# npm for the page's music player (hosts/web/package-lock.json); a Node.js that
# brings its own npm needs no package for it.
if ! command -v npm >/dev/null 2>&1; then
  $sudo apt-get install -y --no-install-recommends npm
fi
