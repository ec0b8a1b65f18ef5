#!/usr/bin/env bash
# The Windows game under Wine beside the Linux game, on one private Xvfb and by turns (Linux, then
# Wine, ROUNDS times), so that whatever else the machine does weighs on both alike: the time from
# start to the first frame on screen, and the CPU used over SECONDS on the title screen (for Wine,
# the Wine server's share too, which runs the message processing). The first Wine start of the new
# prefix, right after its set-up while Wine's own processes still run, is measured apart. Also the
# size of the exe as built and as the zip has it. Prints one line per figure, "name value unit",
# medians over the rounds; scripts/perf_report.sh reads them.
# Usage: bench/windows_figures.sh [SECONDS [ROUNDS]], after the default and the windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
rounds=${2:-3}
work=$(mktemp -d)
# shellcheck source=../tests/support/shell/private_x.sh
source tests/support/shell/private_x.sh
start_private_x
export WINEPREFIX=$work/prefix WINEDEBUG=-all
bash tests/support/wine/wine_run.sh
snap=build/tests/vexmoor-snap
closer=build/tests/vexmoor_close_window
for tool in "$snap" "$closer" build/bin/vexmoor build-windows/bin/vexmoor.exe; do
  [ -x "$tool" ] || { echo "windows_figures.sh: no $tool: build the default and the windows presets first" >&2; exit 1; }
done
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "none"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A drawn title frame is a picture; the black of a window not yet drawn packs into a tiny PNG.
# Looks every 5 ms; prints the seconds since the start, or nothing when no frame came.
first_frame() {
  local window=$1 start=$2
  for _ in $(seq 2000); do
    if "$snap" "$window" "$work/shot.png" 2>/dev/null && [ "$(stat -c %s "$work/shot.png")" -gt 20000 ]; then
      printf '%.3f\n' "$(echo "$(now) - $start" | bc)"
      return
    fi
    sleep 0.005
  done
}

# The game's window, looked for every 5 ms (xdotool's own --sync looks every half second).
game_window() {
  local window
  for _ in $(seq 6000); do
    window=$(xdotool search --onlyvisible --name '^Vexmoor' 2>/dev/null | head -n1)
    [ -z "$window" ] || { echo "$window"; return; }
    sleep 0.005
  done
}

wine_server=""
find_wine_server() {
  local p
  for p in $(pgrep wineserver || true); do
    if tr '\0' '\n' </proc/"$p"/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then wine_server=$p; fi
  done
}

# One start of a game: appends "first-frame-seconds game-cpu-percent server-cpu-percent" to
# $work/NAME; a game that shows no frame counts as none.
measure() {
  local name=$1 window child frame start
  shift
  start=$(now)
  "$@" 2>/dev/null &
  game_pid=$!
  window=$(game_window)
  child=$(xwininfo -children -id "$window" | awk '/^     0x/ {print $1; exit}')
  frame=$(first_frame "${child:-$window}" "$start")
  sleep 1
  [ "$name" = linux ] || find_wine_server
  local server=${wine_server:-} game_start server_start=0 game_used server_used=0
  [ "$name" = linux ] && server=""
  game_start=$(cpu_ticks "$game_pid")
  [ -n "$server" ] && server_start=$(cpu_ticks "$server")
  sleep "$seconds"
  game_used=$(( $(cpu_ticks "$game_pid") - game_start ))
  [ -n "$server" ] && server_used=$(( $(cpu_ticks "$server") - server_start ))
  "$closer" "$window" 2>/dev/null || true
  wait "$game_pid" || true
  game_pid=""
  printf '%s %.1f %.1f\n' "${frame:-none}" "$(echo "100 * $game_used / $ticks_per_second / $seconds" | bc -l)" \
    "$(echo "100 * $server_used / $ticks_per_second / $seconds" | bc -l)" | tee -a "$work/$name" | sed "s/^/$name: /" >&2
}

wine_game=(bash tests/support/wine/wine_run.sh build-windows/bin/vexmoor.exe)
measure wine_cold "${wine_game[@]}"
for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  measure linux build/bin/vexmoor
  measure wine "${wine_game[@]}"
done
WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true

column() { awk -v c="$2" '$c != "none" { print $c }' "$work/$1" | median; }
for name in linux wine wine_cold; do
  echo "${name}_first_frame $(column "$name" 1) s"
  echo "${name}_title_cpu $(column "$name" 2) %"
done
echo "wine_title_server_cpu $(column wine 3) %"
echo "exe_built $(stat -c %s build-windows/bin/vexmoor.exe) B"
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-all -o "$work/stripped.exe" build-windows/bin/vexmoor.exe
echo "exe_stripped $(stat -c %s "$work/stripped.exe") B"
echo "rounds $rounds"
