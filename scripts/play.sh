#!/usr/bin/env bash
# Installs what building and playing need when it is missing, builds the game and its data files
# (not the tests), and starts the game. The build keeps quiet unless it fails,
# so that what the terminal shows next is the game's own; with no display that is one line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh playing
[ -x build/bin/vexmoor ] || echo "Building the game (the first time takes a few minutes)..."
log=$(mktemp "${TMPDIR:-/tmp}/vexmoor-build-XXXXXX")
if ! bash scripts/build.sh play >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exec build/bin/vexmoor
