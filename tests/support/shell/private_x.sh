# Sourced by the scripts that drive the real game: starts a private Xvfb with GLX, lets the
# server pick a free display, and points DISPLAY at it; the server ends with the script.
# Also gives OpenAL Soft a configuration of the script's own with no sound device.
# Needs $work, a folder of the caller's own.

start_private_x() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp +extension GLX 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  trap 'stop_private_x' EXIT
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  printf '[general]\ndrivers = null\n' >"$work/alsoft.conf"
  export ALSOFT_CONF="$work/alsoft.conf"
}

# Ends what is left of the game (the variables game_pid and floor_pid name it), then the server.
# The script's own exit status stands: nothing here may replace it.
stop_private_x() {
  local pid
  for pid in "${game_pid:-}" "${floor_pid:-}" "$xvfb_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}

# Waits for the game's window to be mapped and prints its id.
game_window() {
  timeout 10 xdotool search --sync --onlyvisible --name '^Vexmoor' | head -n1
}
