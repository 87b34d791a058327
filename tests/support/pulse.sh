# shellcheck shell=bash
# A private PulseAudio server for tests and benchmarks: one null sink on a socket of its own, no
# client ever starting a server by itself. Source this file.

# Points the home folder, the runtime folder and the sound clients' settings into the given work
# folder, so nothing of the user's sound setup is read or written.
pulse_private_env() {
  local work=$1
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  export PULSE_RUNTIME_PATH="$work/run/pulse" PULSE_CLIENTCONFIG="$work/client.conf"
  mkdir -p "$HOME" "$PULSE_RUNTIME_PATH"
  chmod 700 "$XDG_RUNTIME_DIR"
  echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
}

# Starts the server with a null sink of the given name and waits until it answers; sets
# PULSE_PID and exports PULSE_SERVER. Call pulse_private_env first, and not in a $(...) subshell.
# On failure stops the server, says why on stderr and returns 1.
pulse_start() {
  local work=$1 sink=$2
  local socket="$work/run/pulse.sock"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    -L "module-null-sink sink_name=$sink rate=44100" >"$work/pulse.log" 2>&1 &
  PULSE_PID=$!
  export PULSE_SERVER="unix:$socket"
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  kill "$PULSE_PID" 2>/dev/null
  echo "the sound server did not start: $(tail -5 "$work/pulse.log")" >&2
  return 1
}
