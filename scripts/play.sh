#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. The build keeps quiet unless it fails,
# so that what the terminal shows next is the game's own; with no display that is one line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
[ -x build/bin/vexmoor ] || echo "Building the game (the first time takes a few minutes)..."
log=$(mktemp "${TMPDIR:-/tmp}/vexmoor-build-XXXXXX")
if ! bash scripts/build.sh default >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exec build/bin/vexmoor
