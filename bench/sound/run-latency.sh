#!/usr/bin/env bash
# Measures the game's sound output against a private PulseAudio server with a null sink.
# Needs pulseaudio and pulseaudio-utils (parecord); installs nothing.
#
# Usage: run-latency.sh [plays] [another sound_bench ...]
#   Further sound_bench programs (say, one built from an older commit) are measured on the same
#   server, in turns with this tree's, so that the figures compare.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build/bench-sound"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null

run="$(mktemp -d /tmp/brakmoor-sound-bench.XXXXXX)"
export XDG_RUNTIME_DIR="$run" PULSE_RUNTIME_PATH="$run" HOME="$run" PULSE_SERVER="unix:$run/native"
pulseaudio -D -n --exit-idle-time=-1 --system=false --use-pid-file=yes \
  --log-target="file:$run/pulse.log" \
  --load="module-native-protocol-unix socket=$run/native auth-anonymous=1" \
  --load="module-null-sink sink_name=bench rate=48000"
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pid="$(cat "$run/pid")"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$run"' EXIT
pactl set-default-sink bench

plays="${1:-40}"
shift || true
"$build/sound_bench" smoke
for bench in "$build/sound_bench" "$@" "$build/sound_bench" "$@"; do
  echo "== $bench"
  "$bench" latency bench.monitor "$plays"
done
