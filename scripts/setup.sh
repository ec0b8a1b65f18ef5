#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing the game need, when any is missing.
# Quick when everything is there already: it only asks dpkg.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libopenal-dev libopenal1 libsndfile1-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils libx11-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  dpkg-dev lintian desktop-file-utils appstream
  emscripten chromium firefox-esr nodejs
  g++-mingw-w64-x86-64-posix mingw-w64-tools googletest wine wine64 zip unzip bc
  pulseaudio pulseaudio-utils
)
# The browser tests' npm: some builds of node bring their own, Debian's node needs its package.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
