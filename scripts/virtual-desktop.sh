# Sourced by the measure scripts: a virtual X display and a PulseAudio server playing into a
# null sink, private to one run, so that the game has a real window and real sound to feed.
#   desktop_tools NAME           stops the run as skipped (77) when Xvfb or pulseaudio is missing
#   desktop_start NAME DIR SINK  starts both, their files in DIR; exports DISPLAY, PULSE_SERVER
#                                and SDL_AUDIODRIVER for the game
# The caller stops them on its way out: trap 'kill $desktop_pids 2>/dev/null || true' EXIT
desktop_pids=""

desktop_tools() {
  local tool
  for tool in Xvfb pulseaudio; do
    command -v "$tool" >/dev/null || { echo "$1: $tool is missing (scripts/install-deps.sh test)" >&2; exit 77; }
  done
}

desktop_start() {
  local name=$1 dir=$2 sink=$3
  local pulse_home=$dir/pulse
  # Xvfb picks a free display itself and writes its number (other runs may have X up too).
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  desktop_pids=$!
  mkdir -p "$pulse_home"
  HOME=$pulse_home XDG_RUNTIME_DIR=$pulse_home pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --load="module-null-sink sink_name=$sink" \
    --load="module-native-protocol-unix socket=$pulse_home/socket auth-anonymous=1" >"$dir/pulse.log" 2>&1 &
  desktop_pids="$! $desktop_pids"
  for _ in $(seq 100); do [ -s "$dir/display" ] && [ -S "$pulse_home/socket" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "$name: Xvfb did not start" >&2; exit 1; }
  [ -S "$pulse_home/socket" ] || { echo "$name: PulseAudio did not start" >&2; exit 1; }
  export DISPLAY=:$(head -1 "$dir/display") PULSE_SERVER=unix:$pulse_home/socket SDL_AUDIODRIVER=pulseaudio
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}
