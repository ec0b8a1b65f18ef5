#!/usr/bin/env bash
# Takes the README's screenshots of the real game under Xvfb: the title screen and a game in
# progress, written to docs/title.png and docs/playing.png.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--inside" ]; then
  bash scripts/setup.sh screenshots
  bash scripts/build.sh default
  exec xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX" bash "$0" --inside
fi

bin=build/bin
snap=build/tests/vexmoor-snap
mkdir -p docs
scratch=$(mktemp -d)
game=
cleanup() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# No sound card here: the sound library writes to a file in our scratch folder instead.
printf '[general]\ndrivers=wave\n[wave]\nfile=%s/sound.wav\n' "$scratch" > "$scratch/alsoft.conf"
export ALSOFT_CONF="$scratch/alsoft.conf"

"$bin/vexmoor" &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vexmoor')
window=${window%%$'\n'*}
sleep 2
"$snap" "$window" docs/title.png

# Start a game, then turn, thrust and fire for a while so that aliens, shots and sparks are about.
xdotool mousemove --window "$window" 256 256 click 1
sleep 0.3
xdotool keydown --window "$window" ctrl keydown --window "$window" Left
sleep 1.0
xdotool keydown --window "$window" Up
sleep 0.8
xdotool keyup --window "$window" Up
sleep 2.6
xdotool keydown --window "$window" Up
sleep 0.5
"$snap" "$window" docs/playing.png
xdotool keyup --window "$window" Up keyup --window "$window" Left keyup --window "$window" ctrl
echo "Wrote docs/title.png and docs/playing.png"
