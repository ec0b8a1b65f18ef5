#!/usr/bin/env bash
# Builds the Windows game with mingw-w64 and runs its tests under Wine: the cross-built unit
# tests, and vexmoor.exe itself driven on X servers of the tests' own. Each run gets a fresh
# Wine prefix outside the source tree, removed at the end. Without a display, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
# Wine names a Windows file on Linux in the locale's character set: without a UTF-8 locale it can
# make no file or folder whose name is outside ASCII, whatever the program asks for. That is this
# machine's setting, not Windows': every Debian has C.UTF-8.
export LC_ALL=C.UTF-8
source scripts/stage.sh

[ "${1:-}" = --on-display ] || stage "Windows build" bash scripts/build.sh windows

# Wine's desktop process takes its display from the process that starts it: the prefixes are set
# up on the display that the tests use, a private one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX" bash "$PWD/scripts/test-windows.sh" --on-display
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-wine.XXXXXX")
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No ALSA driver either: with no sound card it fills the game's standard error with its
# complaints, and a Windows machine has none to make. The games hear no device, and stay silent.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winealsa.drv=d"
# The cross-built tests run in the prefix; the games in prefix-games, with a server of their own.
prefixes=("$WINEPREFIX" "$WINEPREFIX-games")
zip_build=
finish() {
  [ -z "$zip_build" ] || kill -- "-$zip_build" 2>/dev/null || true
  local prefix
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT

# Each server first, with its input and output closed, so that no test's pipes stay open on it;
# then both prefixes are set up side by side.
for prefix in "${prefixes[@]}"; do
  mkdir -p "$prefix"
  WINEPREFIX=$prefix wineserver -p </dev/null >/dev/null 2>&1
  WINEPREFIX=$prefix wineboot -i </dev/null >/dev/null 2>&1 &
done
wait

# The zip's clean build goes on beside the tests, in the scheduler's idle class: it takes only the
# processor time that they leave, and the games and sounds, which judge timing, keep theirs.
zip_made=$work/zip
mkdir -p "$zip_made"
set -m
chrt --idle 0 ionice -c 3 bash tests/package/windows_zip_test.sh --make "$zip_made" &
zip_build=$!
set +m
# The cross-built tests side by side first, then the games under Wine one at a time, alone: a
# game's window must have the keyboard and the processor time that a player's would.
jobs=$(nproc)
run_ctest() { ctest --preset windows "$@"; }
stage "Windows ctest" run_ctest -j "$jobs" -E '^windows[.]'
# The games' tests are listed from the native tree (build-host/): none found is a failure.
stage "Windows games" run_ctest -R '^windows[.]' --no-tests=error
# The sound library and the game heard through Wine on a sound server of their own.
stage "Wine sound" bash tests/wine_sound/run_sound_tests.sh
# The zip from a clean build, the same as the tested one, its exe as Windows reads it, and its
# game from foreign folders.
wait_zip() {
  local status=0
  wait "$zip_build" || status=$?
  zip_build=
  [ "$status" = 0 ] || { echo "FAIL: the zip's clean build"; return 1; }
}
stage "Windows zip, waited for" wait_zip
stage "Windows zip" bash tests/package/windows_zip_test.sh "$zip_made"
