#!/usr/bin/env bash
# The CPU the running game uses on the title screen, over 10 seconds under a private Xvfb,
# next to the floor of a bare loop with the same window, 1 ms sleep and message processing,
# measured side by side in the same run. Usage: bench/title_cpu.sh [BUILD-DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
work=$(mktemp -d)
# shellcheck source=../tests/support/shell/private_x.sh
source tests/support/shell/private_x.sh
start_private_x

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The game's own thread alone, without the threads of the GL driver and the sound library.
main_thread_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }

"$build/bin/vexmoor" &
game_pid=$!
game_window=$(game_window)
"$build/bench/vexmoor_bare_loop" &
floor_pid=$!
floor_window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$floor_pid" | head -n1)
sleep 1  # past start-up and loading, onto the title screen

game_start=$(cpu_ticks "$game_pid")
game_main_start=$(main_thread_ticks "$game_pid")
floor_start=$(cpu_ticks "$floor_pid")
sleep "$seconds"
game_used=$(( $(cpu_ticks "$game_pid") - game_start ))
game_main_used=$(( $(main_thread_ticks "$game_pid") - game_main_start ))
floor_used=$(( $(cpu_ticks "$floor_pid") - floor_start ))

"$build/tests/vexmoor_close_window" "$game_window"
"$build/tests/vexmoor_close_window" "$floor_window"
wait "$game_pid" || true
wait "$floor_pid" || true
game_pid=""
floor_pid=""

awk -v g="$game_used" -v m="$game_main_used" -v f="$floor_used" -v t="$ticks_per_second" -v s="$seconds" 'BEGIN {
  gp = 100 * g / t / s; mp = 100 * m / t / s; fp = 100 * f / t / s
  printf "title screen, %d s: game %.2f%% of a core (its main thread %.2f%%), bare loop %.2f%%", s, gp, mp, fp
  if (f > 0) printf ", ratio %.2f (limit 1.5)", g / f
  printf "\n"
}'
