#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the optimised build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the browser build in Chromium and Firefox,
# then the Windows build under Wine.
# Without a display, under Xvfb.
# Once the optimised build is made, the other three build beside the tests in the scheduler's idle
# class: they take only the processor time that the tests leave, so a test that judges timing has
# the machine as it would have it alone, and the builds fill the time the tests spend waiting.
# Each suite starts once its own build is done. Every stage's time is printed ("== stage").
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage.sh
bash scripts/setup.sh testing

ctest_on_display() {
  if [ -n "${DISPLAY:-}" ]; then
    ctest "$@"
  else
    xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX" ctest "$@"
  fi
}

logs=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-test-builds.XXXXXX")
declare -A build_pids=()
finish() {
  local pid
  for pid in "${build_pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap finish EXIT

# Starts a preset's build in the background, in a process group of its own, at idle priority
# for the processor and the disk; the browser's with the tests' npm packages, which mostly wait
# on the registry.
build_beside() {
  local preset=$1
  local build=(bash scripts/build.sh "$preset")
  [ "$preset" != web ] || build=(bash scripts/test-web.sh --prepare)
  set -m
  (
    start=$SECONDS
    status=0
    chrt --idle 0 ionice -c 3 "${build[@]}" >"$logs/$preset.log" 2>&1 || status=$?
    echo "== stage $preset build, beside the tests: $((SECONDS - start)) s" >>"$logs/$preset.log"
    exit "$status"
  ) &
  build_pids[$preset]=$!
  set +m
}

# Waits for a build started by build_beside, which from now on takes its share of the processor
# as the tests' stage it holds up would; its output is shown when it failed.
await_build() {
  local preset=$1 start=$SECONDS status=0 stat line group
  for stat in /proc/[0-9]*/stat; do
    read -r line <"$stat" 2>/dev/null || continue
    read -r _ _ group _ <<<"${line##*) }"  # the state, the parent and the process group
    [ "$group" != "${build_pids[$preset]}" ] || chrt --other -p 0 "${line%% *}" >/dev/null 2>&1 || true
  done
  wait "${build_pids[$preset]}" || status=$?
  unset "build_pids[$preset]"
  if [ "$status" != 0 ]; then
    cat "$logs/$preset.log"
    echo "FAIL: the $preset build"
    exit 1
  fi
  grep "^== stage" "$logs/$preset.log" | sed "/beside the tests/!s/^== stage /== stage (beside the tests) /" || true
  echo "== stage $preset build, waited for: $((SECONDS - start)) s"
}

stage "default build" bash scripts/build.sh default
for preset in asan web windows; do build_beside "$preset"; done
jobs=$(nproc)
stage "default ctest" ctest_on_display --preset default -j "$jobs"
await_build asan
stage "asan ctest" ctest_on_display --preset asan -j "$jobs"
await_build web
bash scripts/test-web.sh
await_build windows
bash scripts/test-windows.sh
