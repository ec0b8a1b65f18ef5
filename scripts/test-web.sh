#!/usr/bin/env bash
# Builds the browser target and runs its tests in headless Chromium (Debian's, never one that a
# tool downloads). The npm packages come from tests/web/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh web
cd tests/web
if ! npm ls --silent >/dev/null 2>&1; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
node --test game.test.mjs contract.test.mjs sound_contract.test.mjs
