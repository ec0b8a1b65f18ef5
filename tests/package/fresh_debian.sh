# Sourced by package_test.sh: the tarball on a fresh minimal Debian 12, with exactly the packages
# its README names, its game shown on the test's own X server, which runs outside the chroot and
# whose socket folder is shared in read-only; the system's /proc is mounted as on a running one. Making the system takes minutes, mostly spent
# waiting on the archive, so it starts first and runs beside the package build.
# Needs root (for chroot), debootstrap and Debian's archive; without any of them it says why and
# skips. Needs $work, a folder of the caller's own, and fail().

fresh_mirror=http://deb.debian.org/debian
fresh_root=$work/fresh-debian
fresh_pid=
fresh_skip=

# Starts debootstrap in the background, or notes why the check is skipped.
start_fresh_debian() {
  if [ "$(id -u)" -ne 0 ]; then
    fresh_skip="it needs root, for chroot"
  elif ! command -v debootstrap >/dev/null; then
    fresh_skip="debootstrap is not installed"
  elif ! timeout 10 bash -c "exec 3<>/dev/tcp/deb.debian.org/80" 2>/dev/null; then
    fresh_skip="Debian's archive cannot be reached"
  else
    debootstrap --variant=minbase bookworm "$fresh_root" "$fresh_mirror" >"$work/debootstrap.log" 2>&1 &
    fresh_pid=$!
  fi
}

# Stops a debootstrap still at work and takes down every mount under the fresh system (the shared
# X socket folder, and what debootstrap mounts), so that removing it can reach nothing else.
release_fresh_debian() {
  if [ -n "$fresh_pid" ]; then
    kill "$fresh_pid" 2>/dev/null || true
    wait "$fresh_pid" 2>/dev/null || true
    fresh_pid=
  fi
  local mount
  while read -r mount; do
    case $mount in "$fresh_root"/*) umount -l "$mount" || true ;; esac
  done < <(findmnt -rn -o TARGET | sort -r)
}

# Installs the README's packages in the fresh system, unpacks the tarball there under a path
# with a space and plays it as play_and_close does, from inside the chroot.
try_tarball_on_fresh_debian() {
  local tarball=$1 readme=$2
  if [ -n "$fresh_skip" ]; then
    echo "SKIPPED: the tarball on a fresh Debian 12 ($fresh_skip)"
    return 0
  fi
  local status=0
  wait "$fresh_pid" || status=$?
  fresh_pid=
  # debootstrap is Debian's, and the archive may fail it halfway: that says nothing of the game.
  if [ "$status" != 0 ]; then
    tail -n 5 "$work/debootstrap.log"
    echo "SKIPPED: the tarball on a fresh Debian 12 (debootstrap could not make the system)"
    return 0
  fi
  local line packages
  line=$(grep -m1 'sudo apt install' "$readme") || fail "the tarball's README names no apt install line"
  packages=${line#*sudo apt install }
  # A running system has its /proc, where the game finds its own folder.
  mount -t proc proc "$fresh_root/proc"
  echo "installing the README's packages: $packages"
  # shellcheck disable=SC2086  # the README's words, one package each
  if ! chroot "$fresh_root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $packages \
    >"$work/fresh-apt.log" 2>&1; then
    tail -n 20 "$work/fresh-apt.log"
    if grep -q '^E: Failed to fetch' "$work/fresh-apt.log"; then
      echo "SKIPPED: the tarball on a fresh Debian 12 (the archive failed a download)"
      release_fresh_debian
      return 0
    fi
    fail "the README's packages do not install"
  fi
  local folder="/opt/a folder"
  mkdir -p "$fresh_root$folder"
  tar -C "$fresh_root$folder" -xzf "$tarball"
  mkdir -p "$fresh_root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$fresh_root/tmp/.X11-unix"
  mount -o remount,bind,ro "$fresh_root/tmp/.X11-unix"
  printf '[general]\ndrivers = null\n' >"$fresh_root/tmp/alsoft.conf"
  local game
  game=$(cd "$fresh_root$folder" && echo vexmoor-*/vexmoor)
  cat >"$fresh_root/tmp/play" <<PLAY
#!/bin/sh
cd /tmp && exec env -i PATH=/usr/bin:/bin DISPLAY=$DISPLAY ALSOFT_CONF=/tmp/alsoft.conf "$folder/$game"
PLAY
  chmod +x "$fresh_root/tmp/play"
  play_and_close fresh-debian "$fresh_root$folder/$(dirname "$game")" chroot "$fresh_root" /tmp/play
  release_fresh_debian
}
