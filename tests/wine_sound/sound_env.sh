#!/usr/bin/env bash
# A private sound device for programs under Wine: a PulseAudio daemon with one null sink named
# vexmoor, kept in real time by a player of silence; the tests record its monitor. Sourced by
# the Windows sound tests; every run gets its own folder, Wine prefix and daemon, removed at the
# end.
#
#   vx_run_folder          makes $VX_RUN
#   vx_audio_start         starts the daemon there
#   vx_wine_start          makes the prefix there and starts its wineserver
#   vx_cleanup             ends everything started here, by process id

vx_pids=()

vx_run_folder() {
  VX_RUN=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-winesound.XXXXXX")
  export VX_RUN
}

vx_audio_start() {
  export XDG_RUNTIME_DIR=$VX_RUN/runtime PULSE_RUNTIME_PATH=$VX_RUN/runtime/pulse
  export PULSE_STATE_PATH=$VX_RUN/pulse-state PULSE_SERVER=unix:$VX_RUN/runtime/pulse/native
  export PULSE_COOKIE=$VX_RUN/pulse-cookie
  mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_STATE_PATH"
  chmod 700 "$XDG_RUNTIME_DIR"
  # -n: no default script, so this null sink is the only device there is.
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
    --disallow-exit --log-target=file:"$VX_RUN/pulse.log" \
    --load="module-null-sink sink_name=vexmoor rate=44100 channels=2" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$VX_RUN/runtime/pulse/native" \
    </dev/null >/dev/null 2>&1 &
  vx_pids+=($!)
  local i
  for i in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
  done
  pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; return 1; }
  # An idle null sink gives its monitor nothing, and the recording would skip the quiet time.
  # Small blocks, too: the sink renders at the pace its clients ask for, and a recorder that
  # joins waits for the next block.
  pacat --playback -d vexmoor --latency-msec=20 --raw --format=s16le --rate=44100 --channels=2 \
    </dev/zero >/dev/null 2>&1 &
  vx_pids+=($!)
}

vx_wine_start() {
  export WINEPREFIX=$VX_RUN/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  # Wine names files on Linux in the locale's character set: only a UTF-8 one names them all.
  export LC_ALL=C.UTF-8
  # No debugger to wait in after a crash, and no browser or .NET installers at start-up.
  export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
  mkdir -p "$WINEPREFIX"
  # The server would hold the first program's output open and stall whoever reads it. Every
  # wait of a Wine thread goes through it, the audio threads' too: it runs ahead of other work.
  nice -n -10 wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot -i </dev/null >"$VX_RUN/wineboot.log" 2>&1
}

# Runs from an EXIT trap, perhaps under set -e: no step may stop the ones after it.
vx_cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  local pid
  for pid in "${vx_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${vx_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  vx_pids=()
  if [ -n "${VX_RUN:-}" ]; then rm -rf "$VX_RUN" || true; fi
}
