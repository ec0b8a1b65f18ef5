#!/usr/bin/env bash
# Builds the Windows game and leaves dist/vexmoor-VERSION-windows-x86_64.zip: vexmoor.exe stripped
# of its debug information, its eight data files, the licence and a short text on running it, in
# one folder. VERSION is the project's version in CMakeLists.txt, or git's description of the
# checkout where it has none. Every entry carries the release's date (SOURCE_DATE_EPOCH when set,
# else the release date of the metainfo), so the same source gives the same zip. The build
# (build-windows-release/, or VEXMOOR_WINDOWS_RELEASE_BUILD) keeps the exe with its symbols.
# Usage: scripts/package-windows.sh [OUTPUT-FOLDER]
set -euo pipefail
dist=$(realpath -m "${1:-$(dirname "$0")/../dist}")
cd "$(dirname "$0")/.."

build=$(realpath -m "${VEXMOOR_WINDOWS_RELEASE_BUILD:-$PWD/build-windows-release}")
# The tested Windows build's settings, without the tests.
cmake --preset windows -B "$build" -DVEXMOOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

version=$(sed -n 's/^project(Vexmoor[^)]*VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt | head -n1)
[ -n "$version" ] || version=$(git describe --tags --always 2>/dev/null || echo 0)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  release_date=$(sed -n 's/^set(VEXMOOR_RELEASE_DATE \([0-9-]*\).*/\1/p' packaging/linux/CMakeLists.txt)
  SOURCE_DATE_EPOCH=$(date -u -d "$release_date" +%s)
fi
name=vexmoor-$version-windows-x86_64
bin=$build/bin
data=(title.gfx aliens.gfx theme.mp3 shoot.wav kill.wav spawn.wav thrust.wav bounce.wav)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/$name"
# The strip writes a new PE header: a stamp of 0 there too, as the link left it.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-all -o "$work/$name/vexmoor.exe" "$bin/vexmoor.exe"
for f in "${data[@]}"; do
  cp "$bin/$f" "$work/$name/$f"
done
# Windows' own line ends, so that Notepad shows the lines apart.
sed 's/$/\r/' LICENSE >"$work/$name/LICENSE.txt"
sed 's/$/\r/' >"$work/$name/README.txt" <<TEXT
Vexmoor $version for 64-bit Windows 10 and 11

Extract the zip before you play: right-click it, choose Extract All, and open the folder it
makes anywhere you like. Double-click vexmoor.exe there. Started from inside the zip, without
extracting it, the game cannot read its pictures and sounds: a white window with no sound.

The game needs nothing else: no installer, no runtime, no settings. Keep the eight data files
beside vexmoor.exe; it reads them from its own folder, and a missing one only leaves its picture
or sound out.

vexmoor.exe is not signed, so the first time you start it Windows may show "Windows protected
your PC" (Microsoft Defender SmartScreen) and no button to go on. Choose "More info", check that
the app is vexmoor.exe, and choose "Run anyway".

Click on the title screen to start. Left and Right turn the ship, Up thrusts, Ctrl fires.
Each alien hit scores a point, shown in the window's title. Close the window to quit.

Vexmoor is free software under the MIT License: see LICENSE.txt.
TEXT

mkdir -p "$dist"
rm -f "$dist/$name.zip"
# Fixed times, modes and order, so that the same source gives the same zip whatever the builder's
# umask.
chmod 0644 "$work/$name"/*
chmod 0755 "$work/$name/vexmoor.exe"
find "$work/$name" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
entries=("$name/README.txt" "$name/LICENSE.txt" "$name/vexmoor.exe")
for f in "${data[@]}"; do entries+=("$name/$f"); done
(cd "$work" && TZ=UTC zip -X -q -D "$dist/$name.zip" "${entries[@]}")
echo "$dist/$name.zip"
