#!/usr/bin/env bash
# Builds the release and leaves the packages in dist/ (or the folder given): a Debian package laid
# out as Debian lays out games, a tarball that runs from wherever it is unpacked, a zip of the
# Windows game and a zip of the browser build. Each package is one function below, named in the
# list at the end.
# Usage: scripts/package.sh [OUTPUT-FOLDER [PACKAGE...]], the packages by their functions' names;
# all of them when none is named.
set -euo pipefail
dist=$(realpath -m "${1:-$(dirname "$0")/../dist}")
cd "$(dirname "$0")/.."
umask 022

build=${VEXMOOR_RELEASE_BUILD:-$PWD/build-release}  # the release build's folder, kept between runs
work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
maintainer="Vexmoor developers <vexmoor@vexmoor.example>"

# The release: optimised as the tested build is, with Debian's hardening flags, without the tests.
build_release() {
  bash scripts/setup.sh
  local cppflags cflags cxxflags ldflags
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS)
  cflags=$(dpkg-buildflags --get CFLAGS)
  cxxflags=$(dpkg-buildflags --get CXXFLAGS)
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXMOOR_TESTS=OFF \
    -DCMAKE_C_FLAGS="$cppflags $cflags" -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  release_date=$(grep -o 'date="[0-9-]*"' "$build/packaging/linux/"*.metainfo.xml | head -n1 | tr -dc '0-9-')
  # Every file of a package carries the release's date, so the same source gives the same package.
  epoch=$(date -u -d "$release_date" +%s)
  export SOURCE_DATE_EPOCH=$epoch
  mkdir -p "$dist"
}

# The install tree under /usr, stripped of everything the program does not need to run, in a
# folder of the caller's.
install_release() {
  DESTDIR="$1" cmake --install "$build" --prefix /usr --strip >/dev/null
  strip --remove-section=.comment --remove-section=.note "$1/usr/lib/games/vexmoor/vexmoor"
}

# Sets every file's time in the tree to the release's date.
settle_times() {
  find "$1" -exec touch -h -d "@$epoch" {} +
}

linux_deb() {
  local root=$work/deb/debian/vexmoor  # where Debian's tools look for the package's tree
  install_release "$root"
  local doc=$root/usr/share/doc/vexmoor
  {
    echo "vexmoor ($version) unstable; urgency=medium"
    echo
    echo "  * Release $version."
    echo
    echo " -- $maintainer  $(date -u -R -d "$release_date")"
  } | gzip -9 -n >"$doc/changelog.gz"

  # The libraries the program links, as Debian's shared-library records name their packages.
  # SDL opens the GL library itself, at run time, so that one is named by hand.
  mkdir -p "$root/DEBIAN"
  printf 'Source: vexmoor\n\nPackage: vexmoor\nArchitecture: any\n' >"$work/deb/debian/control"
  local depends
  depends=$(cd "$work/deb" && dpkg-shlibdeps -O -e"debian/vexmoor/usr/lib/games/vexmoor/vexmoor" |
    sed -n 's/^shlibs:Depends=//p')
  depends="$depends, libgl1"

  local arch
  arch=$(dpkg --print-architecture)
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  cat >"$root/DEBIAN/control" <<EOF
Package: vexmoor
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Description: single-player arcade shooter in a square field
 A white line-outline ship in a 512 by 512 field turns with the Left and
 Right arrows, thrusts with Up and fires with Ctrl at aliens of four kinds
 that fly in from outside the field and home in on it, each kind steering
 at its own aim point. Each hit scores a point, shown in the window caption;
 an alien that reaches the ship ends the game, and a mouse click on the
 title screen starts the next.
EOF
  settle_times "$root"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$dist/vexmoor_${version}_${arch}.deb" >/dev/null
  echo "$dist/vexmoor_${version}_${arch}.deb"
}

linux_tarball() {
  local root=$work/tarball-install
  install_release "$root"
  local name
  name=vexmoor-$version-linux-$(uname -m)
  local folder=$work/tarball/$name
  mkdir -p "$folder"
  cp "$root/usr/lib/games/vexmoor/vexmoor" "$root/usr/share/games/vexmoor/"* "$folder/"
  cp "$build/packaging/linux/README" "$folder/README"
  cp "$root/usr/share/doc/vexmoor/copyright" "$folder/COPYRIGHT"
  settle_times "$folder"
  tar -C "$work/tarball" --sort=name --owner=0 --group=0 --numeric-owner -cf - "$name" |
    gzip -9 -n >"$dist/$name.tar.gz"
  echo "$dist/$name.tar.gz"
}

# The browser build, zipped for any static host.
web_zip() {
  bash scripts/package-web.sh "$dist"
}

# The Windows game, cross-built, zipped with its data.
windows_zip() {
  bash scripts/package-windows.sh "$dist"
}

packages=(linux_deb linux_tarball windows_zip web_zip)
[ $# -gt 1 ] && packages=("${@:2}")
# The Windows zip builds its own game: the Linux release is built only for the others.
for package in "${packages[@]}"; do
  if [ "$package" != windows_zip ] && [ -z "${version:-}" ]; then build_release; fi
  "$package"
done
