#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the optimised build and the habits
# (the layout, clang-tidy, the thread-sanitizer build of the sound library), then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the browser build in Chromium and
# Firefox, then the Windows build under Wine.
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
builds=
finish() {
  [ -z "$builds" ] || kill -- "-$builds" 2>/dev/null || true
  rm -rf "$logs"
}
trap finish EXIT

# Builds the presets named, one after the other, in the background, in a process group of its
# own, at idle priority for the processor and the disk; the browser's with the tests' npm
# packages, which mostly wait on the registry. Each leaves its output and then its status in
# $logs.
build_beside() {
  set -m
  (
    chrt --idle -p 0 "$BASHPID" >/dev/null || true
    ionice -c 3 -p "$BASHPID" 2>/dev/null || true
    for preset in "$@"; do
      build=(bash scripts/build.sh "$preset")
      [ "$preset" != web ] || build=(bash scripts/test-web.sh --prepare)
      start=$SECONDS
      status=0
      "${build[@]}" >"$logs/$preset.log" 2>&1 || status=$?
      echo "== stage $preset build, beside the tests: $((SECONDS - start)) s" >>"$logs/$preset.log"
      echo "$status" >"$logs/$preset.status"
    done
  ) &
  builds=$!
  set +m
}

# Waits for a build started by build_beside, which from now on takes its share of the processor
# as the tests' stage it holds up would (the builds after it stay idle); its output is shown
# when it failed.
await_build() {
  local preset=$1 start=$SECONDS stat line group
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    read -r _ _ group _ <<<"${line##*) }"  # the state, the parent and the process group
    if [ "$group" = "$builds" ] && [ "${line%% *}" != "$builds" ]; then
      chrt --other -p 0 "${line%% *}" >/dev/null 2>&1 || true
    fi
  done
  while [ ! -s "$logs/$preset.status" ]; do
    kill -0 "$builds" 2>/dev/null || { echo "FAIL: the builds beside the tests ended before the $preset build"; exit 1; }
    sleep 0.2
  done
  if [ "$(cat "$logs/$preset.status")" != 0 ]; then
    cat "$logs/$preset.log"
    echo "FAIL: the $preset build"
    exit 1
  fi
  grep "^== stage" "$logs/$preset.log" | sed "/beside the tests/!s/^== stage /== stage (beside the tests) /" || true
  echo "== stage $preset build, waited for: $((SECONDS - start)) s"
}

stage "default build" bash scripts/build.sh default
build_beside asan web windows
jobs=$(nproc)
stage "default ctest" ctest_on_display --preset default -j "$jobs"
stage "habits" bash scripts/check.sh
await_build asan
stage "asan ctest" ctest_on_display --preset asan -j "$jobs"
await_build web
bash scripts/test-web.sh
await_build windows
bash scripts/test-windows.sh
