#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the optimised build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the browser build in Chromium and Firefox,
# then the Windows build under Wine.
# Without a display, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage.sh
bash scripts/setup.sh testing

run_suite() {
  local preset=$1
  stage "$preset build" bash scripts/build.sh "$preset"
  local jobs
  jobs=$(nproc)
  if [ -n "${DISPLAY:-}" ]; then
    stage "$preset ctest" ctest --preset "$preset" -j "$jobs"
  else
    stage "$preset ctest" xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX" ctest --preset "$preset" -j "$jobs"
  fi
}

run_suite default
run_suite asan
bash scripts/test-web.sh
bash scripts/test-windows.sh
