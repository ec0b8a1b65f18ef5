#!/usr/bin/env bash
# Builds the browser target and runs every test file of tests/web in Debian's headless Chromium,
# then in Debian's Firefox ESR, headful on an X display (an Xvfb of its own when there is none)
# with a PulseAudio null sink of its own for its sound. The npm packages come from
# tests/web/package-lock.json. With --prepare it only builds and installs the npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage.sh
stage "web build" bash scripts/build.sh web
npm_packages() {
  (cd tests/web && { npm ls --silent >/dev/null 2>&1 || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; })
}
stage npm npm_packages
[ "${1:-}" != --prepare ] || exit 0
# The browser zip as scripts/package.sh makes it, from the build tested here, into a folder whose
# path has a space: the page, its style, script and icon, and the game's JS, wasm and data.
zip_folder=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor web zip.XXXXXX")
web_zip=$(bash scripts/package.sh "$zip_folder" web_zip | tail -n1)
entries=$(python3 -c 'import sys, zipfile; print(" ".join(sorted(n.split("/", 1)[1] for n in zipfile.ZipFile(sys.argv[1]).namelist())))' "$web_zip")
rm -rf "$zip_folder"
if [ "$entries" != "index.html page.css page.js vexmoor.data vexmoor.js vexmoor.png vexmoor.wasm" ]; then
  echo "FAIL: the browser zip holds $entries, not the page, its style, script and icon, and the game's JS, wasm and data" >&2
  exit 1
fi
cd tests/web
tests=(*.test.mjs)

echo "Browser tests in Chromium"
stage Chromium env VEXMOOR_BROWSER=chromium node --test --test-concurrency=1 "${tests[@]}"

echo "Browser tests in Firefox"
source ../wine_sound/sound_env.sh
trap vx_cleanup EXIT
vx_run_folder
vx_audio_start
if [ -n "${DISPLAY:-}" ]; then
  stage Firefox env VEXMOOR_BROWSER=firefox node --test --test-concurrency=1 "${tests[@]}"
else
  stage Firefox env VEXMOOR_BROWSER=firefox xvfb-run -a -s "-screen 0 1280x1024x24" node --test --test-concurrency=1 "${tests[@]}"
fi
