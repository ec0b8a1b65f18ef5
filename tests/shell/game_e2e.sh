#!/usr/bin/env bash
# The real game under a private Xvfb: its window, a click, and a close request that ends it.
# Usage: game_e2e.sh GAME CLOSER, where CLOSER sends WM_DELETE_WINDOW to a window id.
set -euo pipefail
game=$1
closer=$2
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

# A click on the title screen starts a game, whose first frame shows the score.
xdotool mousemove --window "$window" 200 300 click 1
caption=""
for _ in $(seq 100); do
  caption=$(xdotool getwindowname "$window")
  [ "$caption" = "Vexmoor -- Score: 0" ] && break
  sleep 0.02
done
[ "$caption" = "Vexmoor -- Score: 0" ] || fail "after a click the caption is '$caption'"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the click"

# A close request ends the process, with status 0, within a second.
"$closer" "$window"
start=$(date +%s%N)
while kill -0 "$game_pid" 2>/dev/null; do
  (( $(date +%s%N) - start < 1000000000 )) || fail "still running a second after the close request"
  sleep 0.01
done
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "exit status $status after the close request"
echo "the window, a click and the close: all as expected"
