#!/usr/bin/env bash
# The game's theme over a whole loop through a plain XAudio2 player under Wine, on a private
# PulseAudio null sink: how often and how long Wine's own output falls silent, the floor for the
# library's figures that tests/wine_sound judges. Prints one line of figures.
# Usage: bench/wine_theme.sh, after the default and the windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
for file in build/bench/wine_theme_bench build-windows/tests/sound_player.exe build-windows/bin/theme.mp3; do
  [ -e "$file" ] || { echo "wine_theme.sh: no $file: build the default and the windows presets first" >&2; exit 1; }
done
source tests/wine_sound/sound_env.sh
trap vx_cleanup EXIT
vx_run_folder
vx_audio_start
vx_wine_start
build/bench/wine_theme_bench build-windows/tests/sound_player.exe build-windows/bin/theme.mp3 "$VX_RUN"
