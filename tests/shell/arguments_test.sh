#!/usr/bin/env bash
# The game's command line on Linux: --version prints the version from project(), --help a short
# usage, both exit 0 at once, with no display needed; any other argument starts the game as none
# would (here, with no display, the game's own one line and status 1).
# Usage: arguments_test.sh GAME VERSION
set -euo pipefail
game=$1
version=$2
fail() { echo "FAIL: $*"; exit 1; }
no_display="Vexmoor: there is no display to open the window on (DISPLAY is not set)"

# arguments | expected status | expected first line of output (standard output and error)
cases=(
  "--version|0|vexmoor $version"
  "--help|0|Usage: vexmoor [--version | --help]"
  "--bogus --version|0|vexmoor $version"
  "--bogus|1|$no_display"
  "-version|1|$no_display"
  "version|1|$no_display"
  "|1|$no_display"
)
for row in "${cases[@]}"; do
  IFS='|' read -r arguments expected_status expected_line <<<"$row"
  status=0
  # shellcheck disable=SC2086  # the row's words are the arguments
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game" $arguments 2>&1) || status=$?
  [ "$status" = "$expected_status" ] || fail "vexmoor $arguments: status $status, not $expected_status ($output)"
  [ "${output%%$'\n'*}" = "$expected_line" ] || fail "vexmoor $arguments: '${output%%$'\n'*}', not '$expected_line'"
done
help=$(env -u DISPLAY "$game" --help)
[ "$(wc -l <<<"$help")" -le 10 ] || fail "--help is not short"
echo "--version, --help and other arguments as expected"
