# shellcheck shell=bash
# Shared setup of the whole-program benchmark scripts: the tools they need, a work folder removed
# at the end with every helper started, a private X server and a private sound server with a null
# sink. Source this file; call bench_start first.

# Checks the tools, makes the work folder ($BENCH_WORK) and the cleanup trap, and points the home
# folder and the sound clients' settings into it. Ends the script (2) when a tool is missing.
bench_start() {
  local tool
  for tool in Xvfb xdotool xev pulseaudio pactl; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/deps.sh installs it)"; exit 2; }
  done
  BENCH_WORK=$(mktemp -d)
  BENCH_PIDS=()
  trap bench_cleanup EXIT
  . "$(dirname "${BASH_SOURCE[0]}")/../tests/support/pulse.sh"
  pulse_private_env "$BENCH_WORK"
}

bench_cleanup() {
  local p
  for p in "${BENCH_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$BENCH_WORK"
}

# Lays a build's game out as shipped in the given folder: bench_install <build folder> <folder>.
bench_install() {
  mkdir -p "$2"
  cp "$1/brakmoor" "$1/arcade.dat" "$2/"
  cp -r "$1/sound" "$1/music" "$2/"
}

# Starts Xvfb (1920 x 1080) on a free display and the sound server with the null sink "bench";
# exports DISPLAY. Ends the script (2) when the sound server does not start.
bench_start_servers() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$BENCH_WORK/display" 2>/dev/null &
  BENCH_PIDS+=($!)
  for _ in $(seq 200); do [ -s "$BENCH_WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$BENCH_WORK/display")"
  unset QT_QPA_PLATFORM
  pulse_start "$BENCH_WORK" bench || exit 2
  BENCH_PIDS+=("$PULSE_PID")
}

# The user and system time of every thread of a process so far, in clock ticks.
# shellcheck disable=SC2034 # used by the scripts that source this file
BENCH_TICKS=$(getconf CLK_TCK)
bench_cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
