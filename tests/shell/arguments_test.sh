#!/usr/bin/env bash
# The game's command line on Linux: --version prints the version from project(), --help a short
# usage, both exit 0 at once, with no display needed, and fail with status 1 when what they print
# cannot be written; "--" ends the options; any other argument starts the game as none would
# (here, with no display, the game's own one line and status 1).
# Usage: arguments_test.sh GAME VERSION
set -euo pipefail
game=$1
version=$2
fail() { echo "FAIL: $*"; exit 1; }
no_display="Vexmoor: there is no display to open the window on (DISPLAY is not set)"

no_write="vexmoor: cannot write to standard output"

# Runs the game with its standard output as the row says: captured with standard error, on a
# full disk (/dev/full), or closed; prints what reached standard error (and output, if captured).
run_game() {
  local output=$1
  shift
  local game_run=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game" "$@")
  case $output in
    captured) "${game_run[@]}" 2>&1 ;;
    full) "${game_run[@]}" 2>&1 >/dev/full ;;
    closed) "${game_run[@]}" 2>&1 >&- ;;
  esac
}

# arguments | standard output | expected status | expected first line (standard output and error)
cases=(
  "--version|captured|0|vexmoor $version"
  "--help|captured|0|Usage: vexmoor [--version | --help]"
  "--bogus --version|captured|0|vexmoor $version"
  "--version --|captured|0|vexmoor $version"
  "--version|full|1|$no_write: No space left on device"
  "--help|full|1|$no_write: No space left on device"
  "--version|closed|1|$no_write: Bad file descriptor"
  "--help|closed|1|$no_write: Bad file descriptor"
  "-- --version|captured|1|$no_display"
  "-- --help|captured|1|$no_display"
  "--bogus|captured|1|$no_display"
  "-version|captured|1|$no_display"
  "version|captured|1|$no_display"
  "|captured|1|$no_display"
)
for row in "${cases[@]}"; do
  IFS='|' read -r arguments output_to expected_status expected_line <<<"$row"
  status=0
  # shellcheck disable=SC2086  # the row's words are the arguments
  output=$(run_game "$output_to" $arguments) || status=$?
  what="vexmoor $arguments (standard output $output_to)"
  [ "$status" = "$expected_status" ] || fail "$what: status $status, not $expected_status ($output)"
  [ "${output%%$'\n'*}" = "$expected_line" ] || fail "$what: '${output%%$'\n'*}', not '$expected_line'"
done
help=$(env -u DISPLAY "$game" --help)
[ "$(wc -l <<<"$help")" -le 10 ] || fail "--help is not short"
echo "--version, --help and other arguments as expected"
