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

. "$(dirname "$0")/../support/pulse.sh"
pulse_private_env "$work"
pulse_start "$work" tests || exit 2
server=$PULSE_PID
"$@"
