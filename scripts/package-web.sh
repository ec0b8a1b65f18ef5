#!/usr/bin/env bash
# Leaves dist/vexmoor-VERSION-web.zip: the page, its style, script and icon, and the game's JS,
# wasm and data package in one folder, ready for any static file server. The same tree gives the
# same zip: its entries carry the last commit's time, in a fixed order.
# Usage: scripts/package-web.sh [OUTPUT-FOLDER]
set -euo pipefail
dist=$(realpath -m "${1:-$(dirname "$0")/../dist}")
cd "$(dirname "$0")/.."
bash scripts/build.sh web
version=$(sed -n 's/^project(Vexmoor[^)]*VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
version=${version:-0.0.0}
name=vexmoor-$version-web
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 0)
mkdir -p "$dist"
python3 - "$stamp" "$dist/$name.zip" "$name" \
  build-web/index.html build-web/page.css build-web/page.js build-web/vexmoor.png build-web/vexmoor.js build-web/vexmoor.wasm build-web/vexmoor.data <<'PY'
import os, sys, time, zipfile
stamp, out, folder, *files = sys.argv[1:]
date = time.gmtime(max(int(stamp), 315532800))[:6]  # a zip's dates begin in 1980
with zipfile.ZipFile(out + '.part', 'w') as archive:
    for path in files:
        entry = zipfile.ZipInfo(f'{folder}/{os.path.basename(path)}', date)
        entry.external_attr = 0o644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(path, 'rb') as source:
            archive.writestr(entry, source.read(), compresslevel=9)
os.replace(out + '.part', out)
PY
echo "$dist/$name.zip"
