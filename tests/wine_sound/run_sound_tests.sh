#!/usr/bin/env bash
# The Windows sound tests: cross-builds the sound player, then hears it under Wine on a private
# PulseAudio null sink, and runs it once more with no audio device at all. Needs the default
# build (for the Linux-side test and its tone writer).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-windows-sound
mkdir -p "$out"

cxx=x86_64-w64-mingw32-g++-posix
flags=(-std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
  -ffp-contract=off -fno-fast-math -I"$root")
"$cxx" "${flags[@]}" -static -o "$out/sound_player.exe" "$root/tests/wine_sound/sound_player.cpp" \
  "$root/audio/mAudio.cpp" "$root/platform/xaudio2/sound.cpp" "$root/platform/xaudio2/decode.cpp" \
  -lxaudio2_8 -lmsacm32 -lwinmm -lole32 -luuid
cmake --build "$root/build" --target sound_wine_test -j 8 >/dev/null

source "$root/tests/wine_sound/sound_env.sh"
trap vx_cleanup EXIT
vx_run_folder
vx_audio_start
vx_wine_start
VEXMOOR_SOUND_PLAYER=$out/sound_player.exe "$root/build/tests/sound_wine_test"

# No device at all: the daemon goes, and Wine finds no output.
wineserver -k || true
kill "${vx_pids[@]}" 2>/dev/null || true
wait "${vx_pids[@]}" 2>/dev/null || true
vx_pids=()
export PULSE_SERVER=unix:$VX_RUN/no-such-daemon
wineserver -p </dev/null >/dev/null 2>&1
folder=$(winepath -w "$VX_RUN")
wine "$out/sound_player.exe" no-device "$folder" </dev/null
echo "no-device: status 0"
