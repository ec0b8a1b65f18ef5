#!/usr/bin/env bash
# What a fresh machine needs, without one: every library, header, folder and tool that CMake found
# for a build (as its CMakeCache.txt records them) belongs to a package that a list brings in,
# itself or through what it depends on. The list is a role of scripts/setup.sh, or debian/control's
# Build-Depends (with build-essential, which every Debian build has). A package missing from the
# list fails here, naming the file and its package, and not later on somebody else's machine.
# Usage: roles_check.sh SOURCE-DIR BUILD-DIR|--packaged LIST...
#   --packaged: configures the build that players and the Debian package get (the play preset,
#   with debian/rules' options) in a scratch folder, and checks that.
#   LIST: a role of scripts/setup.sh, or build-depends.
set -euo pipefail
source_dir=$(realpath "$1")
build=$2
shift 2
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-roles-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ "$build" = --packaged ]; then
  build=$work/build
  cmake -S "$source_dir" --preset play -B "$build" -DVEXMOOR_TESTS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the packaged build does not configure on this machine"; }
fi
build=$(realpath "$build")
cache=$build/CMakeCache.txt
[ -f "$cache" ] || fail "no $cache"

# The packages a list names.
list_packages() {
  case $1 in
    build-depends)
      echo build-essential
      # The field's entries, one a line, without their versions and architectures.
      awk '/^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); print; next }
           field && /^[ \t]/ { print; next }
           { field = 0 }' "$source_dir/debian/control" |
        tr ',' '\n' | sed 's/[(\[<].*//; s/|.*//; s/[[:space:]]//g' | sed '/^$/d'
      ;;
    *) bash "$source_dir/scripts/setup.sh" --list "$1" ;;
  esac
}

# What the build found and uses: each path that a FILEPATH or PATH entry or a pkg-config include
# list of the cache records and that the generated build refers to (a library it links, a folder
# it includes, a tool or file a command runs on), each package configuration folder found, and
# each library a link line names; CMake's own tools and what lies in the source or build tree
# are left out. A find module looks for more than it is asked for (FindX11 for Xft and its fonts,
# FindOpenGL for GLU): what it finds and the build does not use needs no package.
found_paths() {
  find "$build" \( -name link.txt -o -name flags.make -o -name build.make -o -name build.ninja \) \
    -exec cat {} + | tr -s ' \t;"=' '\n' | sed 's/^-[IL]//; s/^-isystem//' | grep '^/' | sort -u >"$work/used"
  {
    sed -n 's/^\([A-Za-z0-9_.+-]*\):\(FILEPATH\|PATH\)=\(.*\)$/\1 \3/p; s/^\([A-Za-z0-9_.+-]*_INCLUDE_DIRS\):INTERNAL=\(.*\)$/\1 \2/p' "$cache" |
      while read -r name value; do
        case $name in
          CMAKE_*) ;;
          *_DIR) echo "$value" ;;
          *) tr ';' '\n' <<<"$value" | grep -xF -f - "$work/used" || true ;;
        esac
      done
    grep -E '[.](so|a)([.][0-9]+)*$' "$work/used" || true
  } | while read -r path; do
    case $path in
      /*) ;;
      *) continue ;;
    esac
    case $path in "$source_dir" | "$source_dir"/* | "$build" | "$build"/*) continue ;; esac
    [ -e "$path" ] && echo "$path"
  done | sort -u
}

# The packages that own a path: the path as found, then as Debian's merged /usr may list it,
# then what a link leads to.
owners() {
  local path=$1 try
  for try in "$path" "${path#/usr}" "$(realpath "$path")" "$(realpath "$path" | sed 's|^/usr||')"; do
    [ -n "$try" ] || continue
    # "package[:arch], package[:arch]...: path", a line for each path that matches
    if dpkg-query -S "$try" 2>/dev/null | grep -F ": $try" | sed 's/: [^ ]*$//' | tr ',' '\n' |
      sed 's/[[:space:]]//g; s/:.*//' | grep .; then
      return 0
    fi
  done
  return 1
}

mapfile -t paths < <(found_paths)
[ ${#paths[@]} -gt 0 ] || fail "$cache records nothing that CMake found"
status=0
for list in "$@"; do
  mapfile -t named < <(list_packages "$list")
  [ ${#named[@]} -gt 0 ] || fail "$list names no package"
  # Every package the list brings in as installed here, its dependencies' dependencies too, and
  # each alternative of a choice; and the essential ones, which every Debian system has.
  {
    apt-cache depends --installed --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances "${named[@]}" 2>/dev/null | grep -v '^ '
    dpkg-query -W -f='${Package} ${Essential}\n' | sed -n 's/ yes$//p'
  } | sed 's/:.*//' | sort -u >"$work/closure"
  missing=0
  for path in "${paths[@]}"; do
    if ! packages=$(owners "$path"); then
      echo "$list: $path belongs to no package"
      missing=$((missing + 1))
    elif ! grep -qxF -f <(sed 's/:.*//' <<<"$packages") "$work/closure"; then
      echo "$list: $path is $(paste -sd' ' <<<"$packages")'s, which $list does not bring in"
      missing=$((missing + 1))
    fi
  done
  if [ "$missing" -gt 0 ]; then
    echo "FAIL: $list lacks the packages of $missing of the ${#paths[@]} files CMake found in $build"
    status=1
  else
    echo "$list brings in all ${#paths[@]} files CMake found in $build"
  fi
done
exit "$status"
