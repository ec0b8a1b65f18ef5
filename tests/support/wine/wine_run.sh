#!/usr/bin/env bash
# Runs a Windows program of ours under Wine: ctest's emulator for the cross-built tests, and the
# launcher of the game in the tests that drive it. The prefix is WINEPREFIX when set (the test
# script makes a fresh one for every run), else one of the user's own under /tmp. With no
# program named it only sets the prefix up.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/vexmoor-wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No debugger that would wait for ever on a crash, and no browser or .NET runtime to install.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
mkdir -p "$WINEPREFIX"
# The server is started apart with its input and output closed: the first Wine process of a
# prefix would otherwise leave it holding that process's output open, and ctest would wait on it.
# The first use of a prefix also sets it up, once, whoever gets there first.
(
  flock 9
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX/.vexmoor-lock"
[ $# -eq 0 ] && exit 0
exec wine "$@"
