#!/usr/bin/env bash
# The real game under a private Xvfb: its window, a click, and a close request that ends it.
# Usage: game_e2e.sh GAME CLOSER [LIMIT_MS], where CLOSER sends WM_DELETE_WINDOW to a window id
# and LIMIT_MS is how long the game may take to end after it (a sanitizer build is slower).
set -euo pipefail
game=$1
closer=$2
limit_ms=${3:-1000}
work=$(mktemp -d)
# shellcheck source=../support/shell/private_x.sh
source "$(dirname "$0")/../support/shell/private_x.sh"
start_private_x

fail() { echo "FAIL: $*"; exit 1; }

"$game" &
game_pid=$!
window=$(game_window) || true
[ -n "$window" ] || fail "no window named Vexmoor appeared"

geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 512 ] && [ "$height" = 512 ] || fail "client area ${width}x${height}, not 512x512"
name=$(xdotool getwindowname "$window")
[ "$name" = "Vexmoor" ] || fail "caption '$name', not 'Vexmoor'"

# The window takes button presses, and a click on the title screen (which starts a game) leaves
# the game running. What the click does to the input state is tested on the real window in
# window_sdl_test.
events=$(xwininfo -events -id "$window")
grep -q "ButtonPress" <<<"$events" || fail "the window does not take button presses"
xdotool mousemove --window "$window" 200 300 click 1
sleep 0.2
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the click"

# A close request ends the process, with status 0, within the limit.
"$closer" "$window"
start=$(date +%s%N)
while kill -0 "$game_pid" 2>/dev/null; do
  (( $(date +%s%N) - start < limit_ms * 1000000 )) || fail "still running ${limit_ms} ms after the close request"
  sleep 0.01
done
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "exit status $status after the close request"
echo "the window, a click and the close: all as expected"
