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

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The release, built as a Debian packager builds it: dpkg-buildpackage on a copy of the tree, with
# debian/rules (debhelper's CMake build, Debian's hardening flags, no tests). It leaves the .deb
# beside the copy and the installed tree in the copy's debian/vexmoor, which the tarball takes.
build_release() {
  version=$(sed -n 's/^project(Vexmoor[^)]*VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
  local changelog_version
  changelog_version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
  if [ "$changelog_version" != "$version" ]; then
    echo "package.sh: debian/changelog is at $changelog_version, project() at $version" >&2
    exit 1
  fi
  source_copy=$work/source/vexmoor-$version
  mkdir -p "$source_copy"
  tar --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude=./dist --exclude=./.git \
    --exclude=./tests/web/node_modules -cf - . | tar -C "$source_copy" -xf -
  (cd "$source_copy" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
    >"$work/dpkg-buildpackage.log" 2>&1 || { cat "$work/dpkg-buildpackage.log" >&2; exit 1; }
  installed=$source_copy/debian/vexmoor
  objects=$source_copy/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
  # Every file of the tarball carries the release's date, as dpkg-buildpackage gives the .deb's.
  epoch=$(dpkg-parsechangelog -l debian/changelog -STimestamp)
  mkdir -p "$dist"
}

linux_deb() {
  local deb
  deb=vexmoor_${version}_$(dpkg --print-architecture).deb
  cp "$work/source/$deb" "$dist/$deb"
  echo "$dist/$deb"
}

linux_tarball() {
  local name
  name=vexmoor-$version-linux-$(uname -m)
  local folder=$work/tarball/$name
  mkdir -p "$folder"
  cp "$installed/usr/lib/games/vexmoor/vexmoor" "$installed/usr/share/games/vexmoor/"* "$folder/"
  cp "$objects/packaging/linux/README" "$folder/README"
  cp "$installed/usr/share/doc/vexmoor/copyright" "$folder/COPYRIGHT"
  cp LICENSE "$folder/LICENSE"
  find "$folder" -exec touch -h -d "@$epoch" {} +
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
# What each package's making needs installed, as scripts/setup.sh names its roles.
roles=()
for package in "${packages[@]}"; do
  case $package in
    linux_deb | linux_tarball) roles+=(deb) ;;
    windows_zip) roles+=(windows) ;;
    web_zip) roles+=(browser) ;;
    *) echo "package.sh: no package '$package' (the packages: linux_deb linux_tarball windows_zip web_zip)" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh "${roles[@]}"
case " ${packages[*]} " in
  *" linux_deb "* | *" linux_tarball "*) build_release ;;
esac
# The Windows zip and the browser zip build their own games: the Linux release is built only
# for the Linux packages.
for package in "${packages[@]}"; do
  "$package"
done
