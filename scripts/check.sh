#!/usr/bin/env bash
# The habits that the test command checks, each on its own or all in turn:
#   scripts/check.sh format  the layout of every C++ file git tracks, against .clang-format
#   scripts/check.sh tidy    clang-tidy (.clang-tidy) over the game, its platform and its tools,
#                            from the default build's compile_commands.json
#   scripts/check.sh tsan    the sound library's core, feeder and their tests under
#                            ThreadSanitizer (the tsan preset, build-tsan/)
#   scripts/check.sh         all three
# Each prints what it found and fails if it found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
sources="^$root/(audio|graphics|platform|shell|tools|window|world)/"

check_format() {
  # A line counts once for each line clang-format would write in its place.
  local changed
  changed=$(git ls-files -z '*.cpp' '*.h' |
    xargs -0 -P "$jobs" -I{} sh -c 'clang-format --style=file "$1" | diff "$1" - | grep -c "^>" || true' _ {} |
    awk '{ lines += $1; if ($1 > 0) files++ } END { printf "%d %d\n", lines, files }')
  read -r lines files <<<"$changed"
  if [ "$lines" -ne 0 ]; then
    echo "format: $lines lines in $files files differ from .clang-format (clang-format -i FILE mends one)"
    return 1
  fi
  echo "format: every file as .clang-format lays it out"
}

check_tidy() {
  [ -f build/compile_commands.json ] || cmake --preset default >/dev/null
  local log
  log=$(mktemp)
  if ! run-clang-tidy -p build -j "$jobs" -quiet -header-filter="$sources" \
      -extra-arg=-Wno-unknown-warning-option "$sources" >"$log" 2>&1; then
    sed "s/\x1b\[[0-9;]*m//g" "$log" | grep -E "(warning|error):" | sort -u || cat "$log"
    rm -f "$log"
    echo "tidy: findings above"
    return 1
  fi
  rm -f "$log"
  echo "tidy: no findings"
}

check_tsan() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" >/dev/null
  ctest --preset tsan -j "$jobs" --timeout 120
}

case ${1:-all} in
  format) check_format ;;
  tidy) check_tidy ;;
  tsan) check_tsan ;;
  all)
    status=0
    check_format || status=1
    check_tidy || status=1
    check_tsan || status=1
    exit $status
    ;;
  *) echo "usage: $0 [format|tidy|tsan]" >&2; exit 2 ;;
esac
