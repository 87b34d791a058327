#!/usr/bin/env bash
# The processor time the whole program uses while a level is played, with the stepped 20 Hz
# picture (--classic-motion) and with smooth motion at the screen's rate, side by side in one run.
# Under a private X server (1920 x 1080, 60 Hz) and a private sound server with a null sink, the
# game is started from the title's menu and played for a while: the ship sweeps left and right
# and fires in bursts while the level's enemies rise. The load is read from /proc/<pid>/stat (user
# and system time of every thread) over the played seconds; the paused game is measured too.
#
# Usage: bench/motion_cpu.sh <build folder> [seconds of play, default 15] [rounds, default 2]
set -uo pipefail
build=$(cd "${1:?usage: bench/motion_cpu.sh <build folder> [seconds] [rounds]}" && pwd)
seconds=${2:-15}
rounds=${3:-2}
for tool in Xvfb xdotool pulseaudio pactl; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/deps.sh installs it)"; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

game="$work/game"
mkdir -p "$game"
cp "$build/brakmoor" "$build/arcade.dat" "$game/"
cp -r "$build/sound" "$build/music" "$game/"

. "$(dirname "$0")/../tests/support/pulse.sh"
pulse_private_env "$work"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM
pulse_start "$work" bench || exit 2
pids+=("$PULSE_PID")

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v d="$1" -v t="$ticks" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'; }
window() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^\.:: Brakmoor ::\.$' 2>/dev/null | head -1 | grep . && return 0
    sleep 0.05
  done
  return 1
}

# One game with the given options: prints "<% while playing> <% while paused>".
run() {
  local pid title shown before after play pause
  (cd "$game" && exec ./brakmoor "$@") >"$work/game.log" 2>&1 &
  pid=$!
  title=$(window) || { echo "no title window: $(tail -3 "$work/game.log")"; kill "$pid"; return 1; }
  sleep 1
  xdotool windowfocus --sync "$title" key alt+g
  sleep 0.3
  xdotool key n
  sleep 0.3
  xdotool key s
  sleep 2 # the game window is up and the first enemies enter
  shown=$(window) || { echo "no game window"; kill "$pid"; return 1; }
  before=$(cpu_ticks "$pid")
  local end=$(($(date +%s) + seconds)) i=0
  while [ "$(date +%s)" -lt "$end" ]; do
    case $((i % 16)) in
    0) xdotool keyup Left keydown Right ;;
    8) xdotool keyup Right keydown Left ;;
    esac
    [ $((i % 4)) = 0 ] && xdotool keydown space
    [ $((i % 4)) = 1 ] && xdotool keyup space
    sleep 0.1
    i=$((i + 1))
  done
  after=$(cpu_ticks "$pid")
  play=$(percent $((after - before)) "$seconds")
  xdotool keyup Left keyup Right keyup space
  # P pauses: the message box holds the game until OK.
  xdotool windowfocus --sync "$shown" key p
  sleep 1
  before=$(cpu_ticks "$pid")
  sleep 5
  after=$(cpu_ticks "$pid")
  pause=$(percent $((after - before)) 5)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$play $pause"
}

echo "whole program, % of one core ($seconds s of play, 5 s paused, $rounds rounds)"
for r in $(seq "$rounds"); do
  classic=$(run --classic-motion) || { echo "classic: $classic"; exit 1; }
  smooth=$(run) || { echo "smooth: $smooth"; exit 1; }
  echo "round $r: 20 Hz (classic) playing ${classic% *} paused ${classic#* };" \
    "60 Hz (smooth) playing ${smooth% *} paused ${smooth#* }"
done
