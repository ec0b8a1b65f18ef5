#!/usr/bin/env bash
# The Windows zip as players get it: scripts/package.sh makes it from a clean build in a folder of
# its own, and what it holds is the same bytes as the tested build gives (the exe stripped as the
# zip strips it, and the data files), so two builds of one source give one zip, as does a zip
# made again under umask 077; it holds the stripped exe, the eight data files, the licence and the
# README (which says to extract the zip first, and what SmartScreen shows), all dated on the
# release date of the metainfo; the exe has its icon, version and manifest and no debug sections, as Windows
# reads them under Wine; and unpacked into a Cyrillic and a Chinese folder, the game shows its
# title and plays its music.
# Needs the default and the windows builds (their tests and tools); run by scripts/test-windows.sh.
# Usage: windows_zip_test.sh [--make] [FOLDER]: with --make, only the clean build and its zip,
# into FOLDER (made beforehand, beside other tests); without it, the checks, on what an earlier
# --make left in FOLDER, or on a clean build of their own when no FOLDER is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
name=vexmoor-$version-windows-x86_64
fail() { echo "FAIL: $*"; exit 1; }
make_zip() {
  VEXMOOR_WINDOWS_RELEASE_BUILD=$1/build VEXMOOR_RELEASE_BUILD=$1/linux-release \
    bash "$root/scripts/package.sh" "$1/dist" windows_zip >/dev/null || fail "scripts/package.sh windows_zip failed"
}
if [ "${1:-}" = --make ]; then
  make_zip "$2"
  exit 0
fi
made=${1:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-zip-test.XXXXXX")
source "$root/tests/wine_sound/sound_env.sh"
finish() {
  vx_cleanup
  rm -rf "$work"
}
trap finish EXIT

built=$made
if [ -n "$built" ]; then
  echo "== a clean build, made beforehand"
else
  echo "== a clean build"
  built=$work
  make_zip "$built"
fi
zip=$built/dist/$name.zip
[ -f "$zip" ] || fail "no $name.zip"
# The same zip again from the clean build, under a builder's umask that keeps files private.
(umask 077 && VEXMOOR_WINDOWS_RELEASE_BUILD=$built/build bash "$root/scripts/package-windows.sh" "$work/dist-umask" \
  >/dev/null) || fail "scripts/package-windows.sh under umask 077 failed"
cmp "$zip" "$work/dist-umask/$name.zip" || fail "the zip depends on the builder's umask"
[ ! -e "$built/linux-release" ] || fail "windows_zip built the Linux release too"
echo "zip $(stat -c %s "$zip") B, exe $(unzip -p "$zip" "$name/vexmoor.exe" | wc -c) B" \
  "($(stat -c %s "$built/build/bin/vexmoor.exe") B with its symbols in the build)"
tested=$root/build-windows/bin
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-all -o "$work/tested.exe" "$tested/vexmoor.exe"
unzip -p "$zip" "$name/vexmoor.exe" | cmp - "$work/tested.exe" ||
  fail "the zip's exe is not the tested build's, stripped: two builds of one source differ"

echo "== the entries"
expected=$(printf '%s\n' README.txt LICENSE.txt vexmoor.exe title.gfx aliens.gfx theme.mp3 shoot.wav kill.wav \
  spawn.wav thrust.wav bounce.wav | sed "s|^|$name/|")
[ "$(zipinfo -1 "$zip")" = "$expected" ] || fail "the zip holds: $(zipinfo -1 "$zip" | tr '\n' ' ')"
release_date=$(grep -o 'date="[0-9-]*"' "$root/build/packaging/linux/"*.metainfo.xml | head -n1 | tr -dc '0-9-')
stamp=$(date -u -d "$release_date" +%y-%b-%d)
dates=$(TZ=UTC zipinfo -s "$zip" | awk -v n="$name/" 'index($NF, n) == 1 { print $(NF-2), $(NF-1) }' | sort -u)
[ "$dates" = "$stamp 00:00" ] || fail "entries dated $dates, not the release's $stamp"
unzip -p "$zip" "$name/LICENSE.txt" | tr -d '\r' | cmp - "$root/LICENSE" || fail "LICENSE.txt is not the LICENSE"
unzip -p "$zip" "$name/LICENSE.txt" | head -n1 | grep -q $'^MIT License\r$' || fail "LICENSE.txt has no Windows line ends"
readme=$(unzip -p "$zip" "$name/README.txt" | tr -d '\r')
grep -q '^Extract the zip before you play' <<<"$readme" || fail "README.txt does not tell a player to extract the zip first"
grep -q 'SmartScreen' <<<"$readme" || fail "README.txt does not say what SmartScreen shows for the unsigned exe"
for file in title.gfx aliens.gfx theme.mp3 shoot.wav kill.wav spawn.wav thrust.wav bounce.wav; do
  unzip -p "$zip" "$name/$file" | cmp - "$built/build/bin/$file" || fail "$file is not the build's"
  cmp -s "$built/build/bin/$file" "$tested/$file" || fail "$file differs between the clean and the tested build"
done

vx_run_folder
unzip -q "$zip" -d "$VX_RUN/unpacked"
echo "== the exe as Windows reads it"
vx_audio_start
vx_wine_start
wine "$root/build-windows/tests/win32_exe_test.exe" --exe="$(winepath -w "$VX_RUN/unpacked/$name/vexmoor.exe")" \
  </dev/null || fail "the exe in the zip is not as Windows players should get it"

echo "== the game from the zip in folders named in other scripts"
VEXMOOR_WINDOWS_ZIP=$zip "$root/build/tests/sound_wine_game_test" --gtest_filter='*FromTheZip*' ||
  fail "the game from the zip"
echo "windows zip: all checks passed"
