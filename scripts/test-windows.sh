#!/usr/bin/env bash
# Builds the Windows game with mingw-w64 and runs its tests under Wine: the cross-built unit
# tests, and vexmoor.exe itself driven on X servers of the tests' own. Each run gets a fresh
# Wine prefix outside the source tree, removed at the end. Without a display, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh windows

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-wine.XXXXXX")
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No ALSA driver either: with no sound card it fills the game's standard error with its
# complaints, and a Windows machine has none to make. The games hear no device, and stay silent.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winealsa.drv=d"
# The cross-built tests run in the prefix; the games in prefix-games, with a server of their own.
prefixes=("$WINEPREFIX" "$WINEPREFIX-games")
finish() {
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

jobs=$(nproc)
if [ -n "${DISPLAY:-}" ]; then
  ctest --preset windows -j "$jobs"
else
  xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX" ctest --preset windows -j "$jobs"
fi
bash tests/wine_sound/run_sound_tests.sh
