#!/usr/bin/env bash
# The Debian package's compiler flags as a packager gets them, without building the package: the
# source in two checkouts whose paths have spaces is configured by debian/rules as
# dpkg-buildpackage configures it, and one object of the game is compiled in each. The two
# objects are the same bytes, with no path of either checkout in them; the object is optimised,
# and with DEB_BUILD_OPTIONS=noopt it is not.
# Usage: deb_flags_test.sh SOURCE-DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-deb-flags-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

object=world/CMakeFiles/vexmoor_world.dir/mMath.cpp.o

# Usage: compile CHECKOUT BUILD-OPTIONS: configures the checkout through debian/rules and
# compiles the one object, leaving it at CHECKOUT/obj-*/$object.
compile() {
  local checkout=$1 options=$2
  rm -rf "$checkout"/obj-*
  (cd "$checkout" && DEB_BUILD_OPTIONS=$options debian/rules override_dh_auto_configure) >"$work/configure.txt" 2>&1 ||
    { cat "$work/configure.txt"; fail "debian/rules could not configure $checkout with '$options'"; }
  make -C "$checkout"/obj-*/world mMath.cpp.o >"$work/make.txt" 2>&1 || { cat "$work/make.txt"; fail "$object does not compile"; }
}

# The last -O the compiler was given, as the object's debug information records it.
optimisation() {
  readelf --debug-dump=info "$1" 2>/dev/null | grep -m1 DW_AT_producer | grep -o -- ' -O[0-9gs]*' | tail -n1 | tr -d ' '
}

checkouts=("$work/a checkout/vexmoor" "$work/another checkout/vexmoor")
for checkout in "${checkouts[@]}"; do
  mkdir -p "$checkout"
  tar -C "$source_dir" --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude=./dist --exclude=./.git \
    --exclude=./tests/web/node_modules -cf - . | tar -C "$checkout" -xf -
done

echo "== the same object from two checkouts"
for checkout in "${checkouts[@]}"; do compile "$checkout" ""; done
first=("${checkouts[0]}"/obj-*/$object)
second=("${checkouts[1]}"/obj-*/$object)
if grep -q -F -e "${checkouts[0]}" -e "$work" "${first[0]}"; then
  readelf --debug-dump=info "${first[0]}" | grep -m3 -E 'DW_AT_(name|comp_dir)'
  fail "the object holds the path of the checkout it was built in"
fi
cmp "${first[0]}" "${second[0]}" || fail "two checkouts give two different objects"
[ "$(optimisation "${first[0]}")" = -O2 ] || fail "the package is built with $(optimisation "${first[0]}"), not -O2"

echo "== DEB_BUILD_OPTIONS=noopt"
compile "${checkouts[0]}" noopt
[ "$(optimisation "${first[0]}")" = -O0 ] || fail "noopt builds with $(optimisation "${first[0]}"), not -O0"
echo "the package's flags as expected"
