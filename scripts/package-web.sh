#!/usr/bin/env bash
# Leaves dist/vexmoor-VERSION-web.zip: the page, its JS, wasm and data package in one folder,
# ready for any static file server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh web
version=$(sed -n 's/^project(Vexmoor[^)]*VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
version=${version:-0.0.0}
name=vexmoor-$version-web
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp build-web/index.html build-web/vexmoor.js build-web/vexmoor.wasm build-web/vexmoor.data "$stage/$name/"
mkdir -p dist
rm -f "dist/$name.zip"
(cd "$stage" && python3 -m zipfile -c "$OLDPWD/dist/$name.zip" "$name")
echo "dist/$name.zip"
