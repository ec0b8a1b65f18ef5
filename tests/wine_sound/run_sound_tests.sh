#!/usr/bin/env bash
# The Windows sound tests: hears the cross-built sound player under Wine on a private PulseAudio
# null sink, and runs it once more with no audio device at all. Needs the default and the
# build made (the Linux-side tests and their tone writer come from it); makes the windows build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$root/build-windows/CMakeCache.txt" ] || cmake --preset windows -S "$root" >/dev/null
cmake --build "$root/build-windows" --target sound_player -j 8 >/dev/null
cmake --build "$root/build-windows" -j 8 >/dev/null
cmake --build "$root/build" --target sound_wine_test sound_wine_game_test \
  sound_player_linux -j 8 >/dev/null
player=$root/build-windows/tests/sound_player.exe

source "$root/tests/wine_sound/sound_env.sh"
trap vx_cleanup EXIT
vx_run_folder
vx_audio_start
vx_wine_start
export VEXMOOR_WINDOWS_BIN=$root/build-windows/bin
VEXMOOR_SOUND_PLAYER=$player VEXMOOR_SOUND_PLAYER_LINUX=$root/build/tests/sound_player_linux \
  "$root/build/tests/sound_wine_test"
# The game from the zip: tests/package/windows_zip_test.sh makes the zip and plays it.
"$root/build/tests/sound_wine_game_test" --gtest_filter=-*FromTheZip*

# No XAudio2_8.dll, as on Windows 7: the player starts all the same, and plays on silently.
folder=$(winepath -w "$VX_RUN")
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xaudio2_8=d" wine "$player" no-device "$folder" </dev/null
echo "no-xaudio2: status 0"

# No device at all: the daemon goes, and Wine finds no output.
wineserver -k || true
kill "${vx_pids[@]}" 2>/dev/null || true
wait "${vx_pids[@]}" 2>/dev/null || true
vx_pids=()
export PULSE_SERVER=unix:$VX_RUN/no-such-daemon
wineserver -p </dev/null >/dev/null 2>&1
folder=$(winepath -w "$VX_RUN")
wine "$player" no-device "$folder" </dev/null
echo "no-device: status 0"
