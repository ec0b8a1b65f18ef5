#!/usr/bin/env bash
# Where the real game's start-up goes, step by step: build/bin/vexmoor started STARTS times on
# the X server of $DISPLAY (OpenAL Soft's output as the caller's configuration sets it), with
# build/bench/libvexmoor_startup_stamps.so loaded into it, which stamps each step from inside
# the game. Each start ends once its first drawn frame is shown. Prints one line per step,
# "name median-milliseconds", and "starts N"; scripts/perf_report.sh reads them.
# Usage: bench/startup_steps.sh [STARTS], after the default build, on a display.
set -euo pipefail
cd "$(dirname "$0")/.."
starts=${1:-9}
game=$PWD/build/bin/vexmoor
stamps=$PWD/build/bench/libvexmoor_startup_stamps.so
for file in "$game" "$stamps"; do
  [ -e "$file" ] || { echo "startup_steps.sh: no $file: build the default preset first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "startup_steps.sh: no display" >&2; exit 1; }
work=$(mktemp -d)
game_pid=
finish() {
  [ -z "$game_pid" ] || { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap finish EXIT

for start in $(seq "$starts"); do
  VEXMOOR_STAMPS=$work/stamps LD_PRELOAD=$stamps "$game" 2>/dev/null &
  game_pid=$!
  # The library writes its file once the first frame is shown; the game is ended then.
  while [ ! -s "$work/stamps" ] && kill -0 "$game_pid" 2>/dev/null; do sleep 0.01; done
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  [ -s "$work/stamps" ] || { echo "startup_steps.sh: start $start showed no frame" >&2; exit 1; }
  cat "$work/stamps" >>"$work/all"
  rm "$work/stamps"
done
echo "starts $starts"
awk '{ v[$1] = v[$1] " " $2 } END { for (name in v) print name v[name] }' "$work/all" | sort |
  while read -r name values; do
    printf '%s %s\n' "$name" "$(tr ' ' '\n' <<<"$values" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
  done
