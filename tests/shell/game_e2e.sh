#!/usr/bin/env bash
# The real game under a private Xvfb: its window, its class beside the desktop entry's, the
# screensaver on the title screen, in a game and on the title screen after it, a click, and a
# close request that ends it.
# Usage: game_e2e.sh GAME CLOSER LIMIT_MS DESKTOP-ENTRY SCREENSAVER, where CLOSER sends
# WM_DELETE_WINDOW to a window id, LIMIT_MS is how long the game may take to end after it (a
# sanitizer build is slower) and SCREENSAVER sets and reads the X server's screensaver.
set -euo pipefail
game=$1
closer=$2
limit_ms=$3
desktop_entry=$4
screensaver=$5
saver_timeout_s=1   # the screensaver starts after this long without input
saver_wait_s=5      # how long the title screen is given for the screensaver to start
play_watch_s=2      # how long a game is watched for the screensaver staying off
game_end_wait_s=60  # how long a ship left alone may take to be reached by an alien, on a loaded machine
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

# A dock matches the window to its menu entry by its class: both names are the entry's.
wm_class=$(xprop -id "$window" WM_CLASS)
entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
entry_name=$(basename "$desktop_entry" .desktop)
[ -n "$entry_class" ] || fail "the desktop entry names no StartupWMClass"
[ "$entry_class" = "$entry_name" ] || fail "StartupWMClass $entry_class is not the entry's name $entry_name"
[ "$wm_class" = "WM_CLASS(STRING) = \"$entry_name\", \"$entry_class\"" ] ||
  fail "the window's class ($wm_class) is not the desktop entry's ($entry_class)"

# The screensaver may start on the title screen. The server's settings are set while the game
# is connected: an X server with no client left resets them.
"$screensaver" "$saver_timeout_s"
deadline=$(( $(date +%s) + saver_wait_s ))
until [ "$("$screensaver")" = on ]; do
  (( $(date +%s) < deadline )) || fail "the screensaver did not start on the title screen within ${saver_wait_s} s"
  sleep 0.1
done

# The window takes button presses, and a click on the title screen (which starts a game) leaves
# the game running. What the click does to the input state is tested on the real window in
# window_sdl_test.
events=$(xwininfo -events -id "$window")
grep -q "ButtonPress" <<<"$events" || fail "the window does not take button presses"
xdotool mousemove --window "$window" 200 300 click 1
sleep 0.2
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the click"

# In a game the screensaver stays off, well past its timeout with no input.
watch_until=$(( $(date +%s%N) + play_watch_s * 1000000000 ))
while (( $(date +%s%N) < watch_until )); do
  [ "$("$screensaver")" = off ] || fail "the screensaver started during a game"
  sleep 0.1
done

# A ship left alone is soon reached by an alien, and the title screen after the game lets the
# screensaver start again, as the one before it did.
deadline=$(( $(date +%s) + game_end_wait_s ))
until [ "$("$screensaver")" = on ]; do
  (( $(date +%s) < deadline )) || fail "the screensaver did not start within ${game_end_wait_s} s on the title screen after a game"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended during play"
  sleep 0.1
done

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
