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
. "$(dirname "$0")/lib.sh"
bench_start
work=$BENCH_WORK

game="$work/game"
bench_install "$build" "$game"
bench_start_servers

percent() { awk -v d="$1" -v t="$BENCH_TICKS" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'; }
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
  before=$(bench_cpu_ticks "$pid")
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
  after=$(bench_cpu_ticks "$pid")
  play=$(percent $((after - before)) "$seconds")
  xdotool keyup Left keyup Right keyup space
  # P pauses: the message box holds the game until OK.
  xdotool windowfocus --sync "$shown" key p
  sleep 1
  before=$(bench_cpu_ticks "$pid")
  sleep 5
  after=$(bench_cpu_ticks "$pid")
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
