#!/usr/bin/env bash
# Installs what is missing, builds the browser target and serves it on 127.0.0.1; open the
# address it prints. Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh browser
bash scripts/build.sh web
exec node tests/web/serve.mjs build-web 8000
