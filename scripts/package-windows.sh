#!/usr/bin/env bash
# Builds the Windows game and leaves dist/vexmoor-VERSION-windows-x86_64.zip: vexmoor.exe, its
# eight data files and a short text on running it, in one folder. VERSION is the project's
# version in CMakeLists.txt, or git's description of the checkout where it has none.
# Usage: scripts/package-windows.sh [OUTPUT-FOLDER]
set -euo pipefail
dist=$(realpath -m "${1:-$(dirname "$0")/../dist}")
cd "$(dirname "$0")/.."

bash scripts/build.sh windows

version=$(sed -n 's/^project(Vexmoor[^)]*VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt | head -n1)
[ -n "$version" ] || version=$(git describe --tags --always 2>/dev/null || echo 0)
name=vexmoor-$version-windows-x86_64
bin=build-windows/bin
files=(vexmoor.exe title.gfx aliens.gfx theme.mp3 shoot.wav kill.wav spawn.wav thrust.wav bounce.wav)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/$name"
for f in "${files[@]}"; do
  cp "$bin/$f" "$work/$name/$f"
done
# Windows' own line ends, so that Notepad shows the lines apart.
sed 's/$/\r/' >"$work/$name/README.txt" <<TEXT
Vexmoor $version for 64-bit Windows 10 and 11

Unpack this folder anywhere and double-click vexmoor.exe. It needs nothing else: no installer,
no runtime, no settings. Keep the eight data files beside vexmoor.exe; it reads them from its
own folder, and a missing one only leaves its picture or sound out.

Click on the title screen to start. Left and Right turn the ship, Up thrusts, Ctrl fires.
Each alien hit scores a point, shown in the window's title. Close the window to quit.
TEXT

mkdir -p "$dist"
rm -f "$dist/$name.zip"
# Fixed times and order, so that the same build gives the same zip.
find "$work/$name" -exec touch -d '2000-01-01 00:00:00 UTC' {} +
entries=("$name/README.txt")
for f in "${files[@]}"; do entries+=("$name/$f"); done
(cd "$work" && TZ=UTC zip -X -q -D "$dist/$name.zip" "${entries[@]}")
echo "$dist/$name.zip"
