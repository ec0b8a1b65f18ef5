#!/usr/bin/env bash
# The real game with Mesa's shader cache on a disk of its own: when the disk is full the game
# still starts, draws and ends with status 0 on a close request, and when it has room the cache
# is kept as usual. The disk is a small tmpfs, mounted in a mount namespace of the game's own
# (as root, or in a user namespace of its own otherwise).
# Usage: full_cache_e2e.sh GAME CLOSER SNAP
set -euo pipefail
game=$1
closer=$2
snap=$3
work=$(mktemp -d)
# shellcheck source=../support/shell/private_x.sh
source "$(dirname "$0")/../support/shell/private_x.sh"
start_private_x

fail() { echo "FAIL ($case): $*"; exit 1; }
# The game must say nothing; a sanitizer build's leak checker would list its suppressions.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

namespace=(unshare -m)
[ "$(id -u)" = 0 ] || namespace=(unshare -rm)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "SKIP: this machine gives no mount namespace to fill a disk in"
  exit 77
fi

# Fails when the game has ended by itself, with its status (99: the disk could not be made).
running() {
  kill -0 "$game_pid" 2>/dev/null && return 0
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  fail "ended by itself with status $status (135: SIGBUS); said: $(cat "$work/errors")"
}

# One run on a disk of the given size, filled or not; what is left on it stays there to look at.
run_on_disk() {
  local size=$1 fill=$2
  mkdir -p "$work/$case"
  # shellcheck disable=SC2016  # expanded by the inner shell
  env -u MESA_SHADER_CACHE_DISABLE -u MESA_SHADER_CACHE_DIR -u MESA_GLSL_CACHE_DIR \
    XDG_CACHE_HOME="$work/$case/cache" "${namespace[@]}" sh -c '
      mkdir "$1/cache" && mount -t tmpfs -o "size=$2" tmpfs "$1/cache" || exit 99
      [ "$3" = no ] || dd if=/dev/zero of="$1/cache/fill" bs=4k 2>/dev/null || true
      exec "$4" 3>&-' sh "$work/$case" "$size" "$fill" "$game" 2>"$work/errors" &
  game_pid=$!
  window=$(game_window) || true
  running
  [ -n "$window" ] || fail "no window"
  # The cache is written as the first frames are drawn, and a game ends only once its writes are
  # done: a first frame drawn (the title is a picture; an undrawn window packs into a tiny PNG),
  # and, on a disk with room, the cache kept there, seen through the game's own root.
  local deadline=$((SECONDS + 15)) cache=/proc/$game_pid/root$work/$case/cache/mesa_shader_cache
  until "$snap" "$window" "$work/$case/shot.png" 2>/dev/null && [ "$(stat -c %s "$work/$case/shot.png")" -gt 20000 ]; do
    running
    [ "$SECONDS" -lt "$deadline" ] || fail "no frame drawn"
    sleep 0.02
  done
  cache_kept=no
  while [ "$fill" = no ] && [ "$SECONDS" -lt "$deadline" ] && [ "$cache_kept" = no ]; do
    running
    if [ -n "$(find "$cache" -type f ! -name index -size +0 2>/dev/null | head -n1)" ]; then cache_kept=yes; else sleep 0.02; fi
  done
  running
  "$closer" "$window"
  timeout 10 tail --pid="$game_pid" -f /dev/null || fail "still running after the close request"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 0 ] || fail "exit status $status after the close request"
  [ ! -s "$work/errors" ] || fail "said: $(cat "$work/errors")"
}

case=full
run_on_disk 64k yes
case=room
run_on_disk 64m no
[ "$cache_kept" = yes ] || fail "no shader cache was kept on a disk with room"
echo "a full cache disk and one with room: the game started, drew and ended with status 0 on both"
