#!/usr/bin/env bash
# The processor time the whole program uses while a level is played, with the stepped 20 Hz
# picture (--classic-motion) and with smooth motion at the screen's rate, side by side in one run,
# and beside it the sound server's time spent on the program's streams. Under a private X server
# (1920 x 1080, 60 Hz) and a private sound server with a null sink, the title is left idle with
# its music for a while, then the game is started from the title's menu and played: the ship
# sweeps left and right and fires in bursts while the level's enemies rise. The load is read from
# /proc/<pid>/stat (user and system time of every thread) over the measured seconds, of the game
# and of the sound server; the paused game is measured too.
#
# Usage: bench/motion_cpu.sh <build folder> [seconds of play, default 15] [rounds, default 2]
#                            [another build folder ...]
#   Further build folders (say, one built from an older commit) are measured on the same servers,
#   in turns with the first, so that the figures compare.
set -uo pipefail
usage="usage: bench/motion_cpu.sh <build folder> [seconds] [rounds] [another build folder ...]"
builds=("$(cd "${1:?$usage}" && pwd)")
seconds=${2:-15}
rounds=${3:-2}
shift $(($# < 3 ? $# : 3))
for other in "$@"; do builds+=("$(cd "$other" && pwd)"); done
idle=5   # seconds of the idle title
paused=5 # seconds of the paused game
. "$(dirname "$0")/lib.sh"
bench_start
work=$BENCH_WORK

for i in "${!builds[@]}"; do bench_install "${builds[$i]}" "$work/game$i"; done
bench_start_servers
server=$PULSE_PID

percent() { awk -v d="$1" -v t="$BENCH_TICKS" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'; }
window() {
  for _ in $(seq 200); do
    timeout 5 xdotool search --onlyvisible --name '^\.:: Brakmoor ::\.$' 2>/dev/null | head -1 | grep . && return 0
    sleep 0.05
  done
  return 1
}

# The game's and the sound server's clock ticks so far, as "<game> <server>".
ticks() { echo "$(bench_cpu_ticks "$1") $(bench_cpu_ticks "$server")"; }
# The share of both between two readings of ticks over the given seconds: "<game>/<server>".
share() {
  local before=($1) after=($2)
  echo "$(percent $((after[0] - before[0])) "$3")/$(percent $((after[1] - before[1])) "$3")"
}

# One game of the given install with the given options: prints
# "<idle title> <playing> <paused>", each "<% of the game>/<% of the sound server>".
run() {
  local game=$1 pid title shown before title_share play pause
  shift
  (cd "$game" && exec ./brakmoor "$@") >"$work/game.log" 2>&1 &
  pid=$!
  title=$(window) || { echo "no title window: $(tail -3 "$work/game.log")"; kill "$pid"; return 1; }
  sleep 2 # the title's music and the sounds read ahead are up
  before=$(ticks "$pid")
  sleep "$idle"
  title_share=$(share "$before" "$(ticks "$pid")" "$idle")
  xdotool windowfocus --sync "$title" key alt+g
  sleep 0.3
  xdotool key n
  sleep 0.3
  xdotool key s
  sleep 2 # the game window is up and the first enemies enter
  shown=$(window) || { echo "no game window"; kill "$pid"; return 1; }
  before=$(ticks "$pid")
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
  play=$(share "$before" "$(ticks "$pid")" "$seconds")
  xdotool keyup Left keyup Right keyup space
  # P pauses: the message box holds the game until OK.
  xdotool windowfocus --sync "$shown" key p
  sleep 1
  before=$(ticks "$pid")
  sleep "$paused"
  pause=$(share "$before" "$(ticks "$pid")" "$paused")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sleep 1 # the server lets the game's streams go before the next one starts
  echo "$title_share $play $pause"
}

echo "% of one core, the game's/the sound server's ($idle s of the idle title, $seconds s of play," \
  "$paused s paused, $rounds rounds)"
for r in $(seq "$rounds"); do
  for i in "${!builds[@]}"; do
    classic=$(run "$work/game$i" --classic-motion) || { echo "classic: $classic"; exit 1; }
    smooth=$(run "$work/game$i") || { echo "smooth: $smooth"; exit 1; }
    read -r ct cp cz <<<"$classic"
    read -r st sp sz <<<"$smooth"
    echo "round $r, ${builds[$i]}:"
    echo "  20 Hz (classic): title $ct, playing $cp, paused $cz"
    echo "  60 Hz (smooth):  title $st, playing $sp, paused $sz"
  done
done
