#!/usr/bin/env bash
# Runs a command with a private PulseAudio server (one null sink, a private socket, no autospawn)
# and stops the server afterwards: with_pulse.sh <command> [arguments...]. The command's exit code
# is the script's.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <command> [arguments...]" >&2; exit 2; }
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed (scripts/deps.sh)" >&2; exit 2; }

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
export PULSE_RUNTIME_PATH="$work/run/pulse" PULSE_CLIENTCONFIG="$work/client.conf"
mkdir -p "$HOME" "$PULSE_RUNTIME_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
socket="$work/run/pulse.sock"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
  -L "module-null-sink sink_name=tests rate=44100" >"$work/pulse.log" 2>&1 &
server=$!
export PULSE_SERVER="unix:$socket"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the sound server did not start: $(tail -5 "$work/pulse.log")" >&2; exit 2; }
"$@"
