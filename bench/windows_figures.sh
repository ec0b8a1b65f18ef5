#!/usr/bin/env bash
# The Windows game under Wine beside the Linux game, in one run on one private Xvfb: the time
# from start to the first frame on screen, and the CPU used over SECONDS on the title screen (for
# Wine, the Wine server's share too, which runs the message processing). Also the size of the
# .exe. Usage: bench/windows_figures.sh [SECONDS], after both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
work=$(mktemp -d)
# shellcheck source=../tests/support/shell/private_x.sh
source tests/support/shell/private_x.sh
start_private_x
export WINEPREFIX=$work/prefix WINEDEBUG=-all
bash tests/support/wine/wine_run.sh
snap=build-windows/host/bin/vexmoor-snap
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now() { date +%s.%N; }

# A drawn title frame is a picture; the black of a window not yet drawn packs into a tiny PNG.
first_frame() {
  local window=$1 start=$2
  for _ in $(seq 500); do
    if "$snap" "$window" "$work/shot.png" 2>/dev/null && [ "$(stat -c %s "$work/shot.png")" -gt 20000 ]; then
      echo "$(now) - $start" | bc
      return
    fi
    sleep 0.01
  done
  echo "none"
}

measure() {
  local name=$1 window child
  shift
  local start
  start=$(now)
  "$@" 2>/dev/null &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vexmoor' | head -n1)
  child=$(xwininfo -children -id "$window" | awk '/^     0x/ {print $1; exit}')
  local frame
  frame=$(first_frame "${child:-$window}" "$start")
  sleep 1
  local server=${wine_server:-}
  local game_start server_start=0
  game_start=$(cpu_ticks "$game_pid")
  [ -n "$server" ] && server_start=$(cpu_ticks "$server")
  sleep "$seconds"
  local game_used server_used=0
  game_used=$(( $(cpu_ticks "$game_pid") - game_start ))
  [ -n "$server" ] && server_used=$(( $(cpu_ticks "$server") - server_start ))
  build-windows/host/bin/vexmoor_close_window "$window" 2>/dev/null || xdotool windowclose "$window"
  wait "$game_pid" || true
  game_pid=""
  printf '%-9s first frame %6.3f s   title CPU %5.1f %% (game) %5.1f %% (Wine server)\n' "$name" "$frame" \
    "$(echo "100 * $game_used / $ticks_per_second / $seconds" | bc -l)" \
    "$(echo "100 * $server_used / $ticks_per_second / $seconds" | bc -l)"
}

measure linux build/bin/vexmoor
wine_server=""
for p in $(pgrep -f wineserver); do
  if tr '\0' '\n' </proc/"$p"/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then wine_server=$p; fi
done
# The first start also brings up Wine's own processes for the new prefix; the second is a start
# as a player has it on a machine already running.
measure wine-1st bash tests/support/wine/wine_run.sh build-windows/bin/vexmoor.exe
measure wine-2nd bash tests/support/wine/wine_run.sh build-windows/bin/vexmoor.exe
WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
echo "vexmoor.exe $(stat -c %s build-windows/bin/vexmoor.exe) bytes"
