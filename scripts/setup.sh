#!/usr/bin/env bash
# Installs the Debian packages that one or more roles need, when any is missing. Every caller
# names its roles; each role's list is below, one list a role, so a new need goes in one place.
# Quick when everything is there already: it only asks dpkg. With --list it installs nothing and
# prints the roles' packages, one a line.
# Usage: scripts/setup.sh [--list] ROLE...   (the roles: playing browser deb windows perf screenshots testing)
set -euo pipefail

# Building the game and its data files, and playing it. The game links GL's own library
# (libopengl-dev) beside GLX (libgl-dev).
playing=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libxss-dev libopenal-dev libopenal1 libsndfile1-dev libgl-dev libopengl-dev
  libgl1-mesa-dri libglx-mesa0
  libstb-dev fonts-dejavu-core
)
# The browser build (its data files are made by the game's own build), the small server that
# play-web.sh starts, and its zip.
browser=("${playing[@]}" emscripten nodejs python3)
# The Debian package, built through dpkg-buildpackage, and the tarball beside it.
deb=("${playing[@]}" debhelper dpkg-dev)
# The Windows game, cross-built (its data files are made by a native build), and its zip.
windows=("${playing[@]}" g++-mingw-w64-x86-64-posix mingw-w64-tools googletest zip)
# The tests' and benchmarks' own libraries, built beside the game.
test_libraries=(libgtest-dev libgmock-dev libbenchmark-dev)
# Driving the real game on a private X server.
x_driving=(xvfb xauth xdotool x11-utils libx11-dev libxss-dev libxtst-dev)
# A window manager for the tests of full screen, which only a window manager grants.
window_manager=(openbox)
# Everything the test command runs: every role above, and the tools only the tests use.
testing=(
  "${browser[@]}" "${deb[@]}" "${windows[@]}" "${test_libraries[@]}" "${x_driving[@]}" "${window_manager[@]}"
  git clang libclang-rt-14-dev clang-format clang-tidy
  lintian desktop-file-utils appstream debootstrap
  chromium firefox-esr
  wine wine64 unzip bc pulseaudio pulseaudio-utils
)
# The performance report: the benchmarks and the real game under Xvfb, the Windows game under
# Wine beside it, and the browser game in Chromium.
perf=("${windows[@]}" "${browser[@]}" "${test_libraries[@]}" "${x_driving[@]}" wine wine64 chromium)
# The README's screenshots: the real game under Xvfb and the screenshot tool, built with the tests.
screenshots=("${playing[@]}" "${test_libraries[@]}" "${x_driving[@]}")

roles=(playing browser deb windows perf screenshots testing)
list_only=
if [ "${1:-}" = --list ]; then list_only=yes; shift; fi
[ $# -gt 0 ] || { echo "Usage: scripts/setup.sh [--list] ROLE... (${roles[*]})" >&2; exit 2; }
packages=()
for role in "$@"; do
  case " ${roles[*]} " in
    *" $role "*) ;;
    *) echo "setup.sh: no role '$role' (the roles: ${roles[*]})" >&2; exit 2 ;;
  esac
  declare -n list=$role
  packages+=("${list[@]}")
  unset -n list
  # The browser tests' npm: some builds of node bring their own, Debian's node needs its package.
  if { [ "$role" = testing ] || [ "$role" = perf ]; } && ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
done
if [ -n "$list_only" ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
# dpkg syncs every file it unpacks, which is most of an install's time on a fresh system; a
# machine that goes down halfway is set up again from the start anyway.
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
