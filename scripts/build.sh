#!/usr/bin/env bash
# Configures and builds one preset (default: "default"): the game lands in build/bin/vexmoor.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
jobs=$(nproc)
configure=(cmake)
# The browser build is configured with emscripten's toolchain, which needs Debian's node modules.
if [ "$preset" = web ]; then configure=(env NODE_PATH=/usr/share/nodejs emcmake cmake); fi
"${configure[@]}" --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
