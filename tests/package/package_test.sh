#!/usr/bin/env bash
# The packages as a player gets them: scripts/package.sh builds both Linux packages, the Debian
# one through dpkg-buildpackage, from a checkout whose path has a space (the browser zip is
# made and checked by scripts/test-web.sh, from the browser build it tests). The Debian package is unpacked into
# a scratch folder (nothing is installed on this machine), checked by lintian (pedantic) and the
# desktop-entry and metainfo validators, and its game, started through its usr/games link from an
# unrelated folder, shows the title picture and ends with status 0 on a close request; the
# tarball's game does the same unpacked under a path with spaces, here and on a fresh minimal
# Debian 12 with only the packages its README names; and cmake --install lays out the same tree
# under a prefix of its own.
# Usage: package_test.sh SOURCE-DIR BUILD-DIR VERSION SNAP CLOSER TITLE-CHECK, where BUILD-DIR is
# the build that cmake --install installs from.
set -euo pipefail
source_dir=$1
build_dir=$2
version=$3
snap=$4
closer=$5
title_check=$6
close_limit_ms=2000   # how long the game may take to end after the close request
picture_limit_s=15    # how long the title picture may take to show, on a loaded machine
work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-package-test-XXXXXX")
# shellcheck source=fresh_debian.sh
source "$source_dir/tests/package/fresh_debian.sh"
trap 'release_fresh_debian; rm -rf "$work"' EXIT  # until the private X server's own ending takes this over

fail() { echo "FAIL: $*"; exit 1; }

start_fresh_debian

echo "== scripts/package.sh, in a checkout under a path with a space"
checkout="$work/a checkout/vexmoor"
mkdir -p "$checkout"
tar -C "$source_dir" --exclude=./build --exclude='./build-*' --exclude=./dist --exclude=./.git \
  --exclude=./tests/web/node_modules -cf - . | tar -C "$checkout" -xf -
start=$(date +%s)
# The release build takes the processor time that the tests beside it leave, in the scheduler's
# idle class: the build is no test of timing, and they may be.
chrt --idle 0 bash "$checkout/scripts/package.sh" "$work/dist" linux_deb linux_tarball || fail "scripts/package.sh failed"
echo "took $(( $(date +%s) - start )) s"
deb=$work/dist/vexmoor_${version}_$(dpkg --print-architecture).deb
tarball=$work/dist/vexmoor-$version-linux-$(uname -m).tar.gz
[ -f "$deb" ] || fail "no $deb"
[ -f "$tarball" ] || fail "no $tarball"

# shellcheck source=../support/shell/private_x.sh
source "$source_dir/tests/support/shell/private_x.sh"
start_private_x
trap 'release_fresh_debian; stop_private_x' EXIT

echo "== lintian"
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$lintian_status" = 0 ] || fail "lintian reports tags, pedantic ones included"

echo "== the unpacked tree"
root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$(dpkg-deb -f "$deb" Package)" = vexmoor ] || fail "the package is not named vexmoor"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
# The package of each library the game links, as this machine's loader finds it, is among the
# Depends; and libsndfile at the version the game needs: the theme is MP3, which it reads from
# 1.1.0 on.
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() { [[ ", $depends, " == *", $1"[,\ ]* || ", $depends, " == *"| $1"[,\ ]* ]]; }
mapfile -t needed < <(objdump -p "$root/usr/lib/games/vexmoor/vexmoor" | awk '$1 == "NEEDED" { print $2 }')
[ ${#needed[@]} -gt 0 ] || fail "the game links no library at all"
for library in "${needed[@]}"; do
  path=$(ldd "$root/usr/lib/games/vexmoor/vexmoor" | awk -v so="$library" '$1 == so && $2 == "=>" { print $3 }')
  [ -n "$path" ] || fail "the loader finds no $library, which the game links"
  package=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(realpath "$path")" 2>/dev/null) ||
    fail "$path, which the game links, belongs to no package"
  package=${package%%:*}
  depends_on "$package" || fail "the package's Depends ($depends) lacks $package, whose $library the game links"
done
depends_on 'libsndfile1 (>= 1.1.0)' || fail "the package's Depends ($depends) lacks libsndfile1 (>= 1.1.0)"
# The installed layout under a prefix: games/vexmoor a link to the program in lib/games/vexmoor,
# each data file there a link into share/games/vexmoor, the icons at every size.
check_layout() {
  local prefix=$1 name=$2 file link side
  [ -L "$prefix/games/vexmoor" ] || fail "$name: games/vexmoor is not a link"
  [ "$(readlink -f "$prefix/games/vexmoor")" = "$(readlink -f "$prefix/lib/games/vexmoor/vexmoor")" ] ||
    fail "$name: games/vexmoor does not lead to lib/games/vexmoor/vexmoor"
  [ -x "$prefix/lib/games/vexmoor/vexmoor" ] || fail "$name: no program in lib/games/vexmoor"
  for file in title.gfx aliens.gfx theme.mp3 shoot.wav kill.wav spawn.wav thrust.wav bounce.wav; do
    link=$prefix/lib/games/vexmoor/$file
    [ -L "$link" ] || fail "$name: lib/games/vexmoor/$file is not a link"
    [ "$(readlink -f "$link")" = "$(readlink -f "$prefix/share/games/vexmoor/$file")" ] ||
      fail "$name: $file does not lead into share/games/vexmoor"
    [ -s "$prefix/share/games/vexmoor/$file" ] || fail "$name: share/games/vexmoor/$file is missing or empty"
  done
  for side in 16 22 24 32 48 64 128 256; do
    [ -s "$prefix/share/icons/hicolor/${side}x$side/apps/vexmoor.png" ] || fail "$name: no $side-pixel icon"
  done
  [ -s "$prefix/share/icons/hicolor/scalable/apps/vexmoor.svg" ] || fail "$name: no scalable icon"
}
check_layout "$root/usr" deb
[ -s "$root/usr/share/man/man6/vexmoor.6.gz" ] || fail "no manual page"
# The MIT licence, in the machine-readable copyright file and in the metainfo.
copyright=$root/usr/share/doc/vexmoor/copyright
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not give the MIT (Expat) licence"
grep -q 'Permission is hereby granted, free of charge' "$copyright" || fail "the copyright file lacks the licence's text"
zcat "$root/usr/share/man/man6/vexmoor.6.gz" | grep -q "^\.TH VEXMOOR 6 .*\"Vexmoor $version\"" ||
  fail "the manual page is not in section 6 or does not name version $version"

echo "== cmake --install into a prefix of its own"
prefix="$work/a prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
check_layout "$prefix" "cmake --install"

echo "== desktop entry and metainfo"
desktop=("$root"/usr/share/applications/*.desktop)
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#desktop[@]} = 1 ] && [ -f "${desktop[0]}" ] || fail "not one desktop entry"
[ ${#metainfo[@]} = 1 ] && [ -f "${metainfo[0]}" ] || fail "not one metainfo file"
desktop-file-validate "${desktop[0]}" || fail "the desktop entry does not validate"
grep -qx 'Categories=Game;ArcadeGame;' "${desktop[0]}" || fail "the desktop entry is not in Game and ArcadeGame"
# Offline, with nothing in it to fetch: a screenshot's URL would be looked up, and fail here.
appstreamcli validate --pedantic --strict "${metainfo[0]}" || fail "the metainfo does not validate"
grep -q "<release version=\"$version\"" "${metainfo[0]}" || fail "the metainfo does not name release $version"
grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" || fail "the metainfo's project_license is not MIT"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "${metainfo[0]}" || fail "the metainfo's metadata_license is not CC0-1.0"

# Usage: play_and_close NAME DATA-FOLDER COMMAND...
# Starts a program from an unrelated folder, waits for its window to show the title picture of
# the data folder given, closes it and checks that it ends with status 0 in time.
play_and_close() {
  local name=$1 data=$2
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && exec "${@:3}") &
  game_pid=$!
  local window
  window=$(game_window) || true
  [ -n "$window" ] || fail "$name: no window named Vexmoor appeared"
  local shot=$work/$name.png deadline=$(( $(date +%s) + picture_limit_s )) shown=""
  until [ -n "$shown" ]; do
    if "$snap" "$window" "$shot" 2>/dev/null && "$title_check" "$shot" "$data" >"$work/check.txt"; then
      shown=yes
    elif (( $(date +%s) >= deadline )); then
      cat "$work/check.txt" 2>/dev/null || true
      fail "$name: the window does not show the title picture"
    else
      sleep 0.2
    fi
  done
  cat "$work/check.txt"
  "$closer" "$window"
  local closed_at status=0
  closed_at=$(date +%s%N)
  while kill -0 "$game_pid" 2>/dev/null; do
    (( $(date +%s%N) - closed_at < close_limit_ms * 1000000 )) ||
      fail "$name: still running ${close_limit_ms} ms after the close request"
    sleep 0.01
  done
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 0 ] || fail "$name: exit status $status after the close request"
  echo "$name: showed the title and closed with status 0"
}

echo "== the unpacked game, through usr/games/vexmoor"
play_and_close deb "$root/usr/share/games/vexmoor" "$root/usr/games/vexmoor"

echo "== the tarball, unpacked under a path with spaces"
spaced="$work/a folder/with spaces"
mkdir -p "$spaced"
tar -C "$spaced" -xzf "$tarball"
folder="$spaced/vexmoor-$version-linux-$(uname -m)"
[ -x "$folder/vexmoor" ] || fail "the tarball has no program vexmoor in $(basename "$folder")/"
[ -s "$folder/README" ] || fail "the tarball has no README"
cmp -s "$folder/LICENSE" "$source_dir/LICENSE" || fail "the tarball's LICENSE is not the project's"
grep -qx 'License: Expat' "$folder/COPYRIGHT" || fail "the tarball's COPYRIGHT does not give the MIT licence"
[ "$(find "$folder" -type l | wc -l)" = 0 ] || fail "the tarball holds links, which may not survive a copy"
play_and_close tarball "$folder" "$folder/vexmoor"

echo "== the tarball on a fresh Debian 12, with the packages its README names"
try_tarball_on_fresh_debian "$tarball" "$folder/README"

echo "both packages as expected"
