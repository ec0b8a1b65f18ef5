#!/usr/bin/env bash
# The real game with Mesa's shader cache wherever a player's environment may put it: on a full
# disk, on a disk with no inodes left or mounted read-only, behind a link, under a folder that
# does not exist yet, named by a relative path, or in place of a file, a named pipe or /dev/null.
# In every row the game starts, draws its title, says nothing and ends with status 0 on a close
# request; where the cache can be written it is kept as usual. The disks are small tmpfs, mounted
# in a mount namespace of the game's own (as root, or in a user namespace of its own otherwise);
# the home folder is the password database's, as Mesa takes it, whatever HOME says.
# Usage: full_cache_e2e.sh GAME CLOSER SNAP, where SNAP saves what a window shows as a PNG.
set -euo pipefail
game=$1
closer=$2
snap=$3
title_bytes=20000  # a PNG of the title picture is larger; one of a plain black window is far smaller
work=$(mktemp -d)
# shellcheck source=../support/shell/private_x.sh
source "$(dirname "$0")/../support/shell/private_x.sh"
start_private_x

fail() { echo "FAIL ($name): $*"; exit 1; }
# The game must say nothing; a sanitizer build's leak checker would list its suppressions.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

namespace=(unshare -m)
[ "$(id -u)" = 0 ] || namespace=(unshare -rm)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "SKIP: this machine gives no mount namespace to fill a disk in"
  exit 77
fi
home=$(getent passwd "$(id -u)" | cut -d: -f6)
[ -d "$home" ] || { echo "SKIP: the password database gives no home folder"; exit 77; }

# Run in the game's namespace before each row: "disk KIND FOLDER" mounts a disk there, full (no
# block left), inodes (no inode left), room, or readonly (with the folders named after it made
# before it turns read-only). Exit status 99: the disk could not be made.
# shellcheck disable=SC2016  # expanded by the inner shell
disks='
disk() {
  kind=$1 at=$2
  shift 2
  mkdir -p "$at" || exit 99
  case $kind in
    full) mount -t tmpfs -o size=64k tmpfs "$at" || exit 99
          dd if=/dev/zero of="$at/fill" bs=4k 2>/dev/null || true ;;
    inodes) mount -t tmpfs -o size=64m,nr_inodes=2 tmpfs "$at" && touch "$at/fill" || exit 99 ;;
    room) mount -t tmpfs -o size=64m tmpfs "$at" || exit 99 ;;
    readonly) mount -t tmpfs -o size=64m tmpfs "$at" || exit 99
              for folder in "$@"; do mkdir -p "$at/$folder"; done
              mount -o remount,ro "$at" || exit 99 ;;
  esac
}'

# Fails when the game has ended by itself, with its status.
running() {
  kill -0 "$game_pid" 2>/dev/null && return 0
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" != 99 ] || fail "the disk could not be made"
  fail "ended by itself with status $status (135: SIGBUS); said: $(cat "$work/errors")"
}

# Waits for the game's window, looking often and giving up at once on a game that has ended.
window_shown() {
  local deadline=$((SECONDS + 10))
  window=""
  until [ -n "$window" ]; do
    running
    ((SECONDS < deadline)) || fail "no window"
    sleep 0.05
    window=$(xdotool search --onlyvisible --name '^Vexmoor' 2>/dev/null | head -n1) || true
  done
}

# Waits for the title picture in the window: the first frames compile the game's shaders, which
# is when Mesa writes its cache.
title_shown() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    running
    if "$snap" "$window" "$work/shot.png" 2>/dev/null && (($(stat -c %s "$work/shot.png") > title_bytes)); then
      return 0
    fi
    sleep 0.1
  done
  fail "no title picture"
}

# name | where the cache goes: shell run in the row's folder in the game's namespace, with
# $home the password database's home | the cache folder that must be kept, "-" for none
h='$home'
rows=(
  "xdg_full|disk full cache; export XDG_CACHE_HOME=\$PWD/cache|-"
  "xdg_room|disk room cache; export XDG_CACHE_HOME=\$PWD/cache|cache/mesa_shader_cache"
  "shader_dir_full|disk full cache; export MESA_SHADER_CACHE_DIR=\$PWD/cache|-"
  "glsl_dir_full|disk full cache; export MESA_GLSL_CACHE_DIR=\$PWD/cache|-"
  "glsl_dir_room|disk room cache; export MESA_GLSL_CACHE_DIR=\$PWD/cache|cache/mesa_shader_cache"
  "link_to_full_disk|disk full full; mkdir xdg; ln -s \$PWD/full xdg/mesa_shader_cache; export XDG_CACHE_HOME=\$PWD/xdg|-"
  "home_full_no_cache_HOME_elsewhere|disk full $h; mkdir elsewhere; export HOME=\$PWD/elsewhere|-"
  "home_full_no_cache_HOME_unset|disk full $h; unset HOME|-"
  "home_room_no_cache|disk room $h; export HOME=\$PWD|$h/.cache/mesa_shader_cache"
  "relative_xdg_not_made_full|disk full disk; cd disk; export XDG_CACHE_HOME=cache|-"
  "relative_shader_dir_not_made_full|disk full disk; cd disk; export MESA_SHADER_CACHE_DIR=cache|-"
  "relative_xdg_not_made_room|disk room disk; cd disk; export XDG_CACHE_HOME=cache|disk/cache/mesa_shader_cache"
  "no_inodes|disk inodes cache; export XDG_CACHE_HOME=\$PWD/cache|-"
  "read_only|disk readonly cache; export XDG_CACHE_HOME=\$PWD/cache|-"
  "read_only_cache_made|disk readonly cache mesa_shader_cache; export XDG_CACHE_HOME=\$PWD/cache|-"
  "parent_missing|export MESA_SHADER_CACHE_DIR=\$PWD/no/such/folder|-"
  "a_file|touch file; export XDG_CACHE_HOME=\$PWD/file|-"
  "cache_folder_a_program|mkdir xdg; touch xdg/mesa_shader_cache; chmod 755 xdg/mesa_shader_cache; export XDG_CACHE_HOME=\$PWD/xdg|-"
  "single_file_cache_folder_a_file|mkdir xdg; touch xdg/mesa_shader_cache_sf; export XDG_CACHE_HOME=\$PWD/xdg MESA_DISK_CACHE_SINGLE_FILE=1|-"
  "a_named_pipe|mkfifo pipe; export MESA_SHADER_CACHE_DIR=\$PWD/pipe|-"
  "dev_null|export MESA_SHADER_CACHE_DIR=/dev/null|-"
  "set_but_empty|export MESA_SHADER_CACHE_DIR=|-"
)
# One row, in a subshell of its own: a failure ends the row and its game, and the next row runs.
run_row() {
  local folder="$work/$name" cache deadline status
  mkdir -p "$folder"
  trap '[ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null; exit' EXIT
  # shellcheck disable=SC2016  # expanded by the inner shell
  env -u MESA_SHADER_CACHE_DISABLE -u MESA_SHADER_CACHE_DIR -u MESA_GLSL_CACHE_DIR -u XDG_CACHE_HOME \
    home="$home" "${namespace[@]}" sh -c "$disks"'
      cd "$1" || exit 99
      eval "$2"
      exec "$3" 3>&-' sh "$folder" "$setup" "$game" 2>"$work/errors" &
  game_pid=$!
  window_shown
  title_shown
  # The game's disks are seen through its own root.
  if [ "$kept" != - ]; then
    case $kept in
      \$home*) cache="/proc/$game_pid/root$home${kept#\$home}" ;;
      *) cache="/proc/$game_pid/root$folder/$kept" ;;
    esac
    deadline=$((SECONDS + 10))
    until [ -n "$(ls -A "$cache" 2>/dev/null)" ]; do
      running
      ((SECONDS < deadline)) || fail "no shader cache was kept in $kept"
      sleep 0.1
    done
  fi
  running
  "$closer" "$window"
  timeout 10 tail --pid="$game_pid" -f /dev/null || fail "still running after the close request"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 0 ] || fail "exit status $status after the close request; said: $(cat "$work/errors")"
  [ ! -s "$work/errors" ] || fail "said: $(cat "$work/errors")"
}

failed=()
for row in "${rows[@]}"; do
  IFS='|' read -r name setup kept <<<"$row"
  (run_row) || failed+=("$name")
done
[ ${#failed[@]} = 0 ] || { echo "FAIL: ${#failed[@]} of ${#rows[@]} rows: ${failed[*]}"; exit 1; }
echo "the shader cache in ${#rows[@]} places: the game started, drew, said nothing and ended with status 0 in each"
