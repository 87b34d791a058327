#!/usr/bin/env bash
# Start-up time, idle load and memory of the built game, as a player on a warm machine meets them:
# the time from launch until the title window is visible, the processor time the program uses
# over 20 s on the idle title with its music playing, and its resident memory at the end of that
# time. Runs under a private X server and a private sound server with a null sink, with one home
# folder for all runs (caches kept after a first, uncounted run). Prints every run and the medians.
# The title counts as visible when the X server maps it.
# On a busy machine the main thread's time waiting for a processor (the scheduler's own count, up
# to the moment the title was seen) shows how much of the start was the machine's.
#
# Usage: bench/startup.sh <build folder>[,<another build folder>...] [runs, default 5]
#                         [idle seconds, default 20]
# Several build folders (say, one of an older commit) are measured in turns in the same run, so
# that their figures compare.
set -uo pipefail
IFS=, read -r -a builds <<<"${1:?usage: bench/startup.sh <build folder>[,...] [runs] [idle seconds]}"
runs=${2:-5}
idle=${3:-20}
. "$(dirname "$0")/lib.sh"
bench_start
work=$BENCH_WORK

# Each game laid out as shipped.
for b in "${!builds[@]}"; do
  bench_install "$(cd "${builds[$b]}" && pwd)" "$work/game$b"
done
bench_start_servers

# The wall clock in ms, read without starting a process.
now_ms() { local t=${EPOCHREALTIME/./}; printf -v "$1" '%s' $((t / 1000)); }

# One run: prints "<ms to the title> <percent of a core while idle> <resident MB>" (idle 0 skips
# the load and the memory). The title is seen through one X client that hears every window being
# mapped on the screen: nothing is started or polled while the game starts, so the watcher takes
# no processor time from the game it times.
run() {
  local game=$1 seconds=$2 start pid shown="" ms load="-" rss="-" line win seen
  coproc WATCH { exec stdbuf -oL xev -root -event substructure 2>/dev/null; }
  local watcher=$WATCH_PID
  sleep 0.3 # the watcher has connected and listens
  now_ms start
  (cd "$game" && exec ./brakmoor) >"$work/game.log" 2>&1 &
  pid=$!
  while read -r -t 20 line <&"${WATCH[0]}"; do
    case $line in
    MapNotify*)
      now_ms seen
      # The next line names the window mapped; the game's own windows are told by their caption.
      read -r -t 5 line <&"${WATCH[0]}"
      win=${line##*window }
      win=${win%%,*}
      if [ "$(xdotool getwindowname "$win" 2>/dev/null)" = ".:: Brakmoor ::." ]; then
        shown=$seen
        # The main thread's time on a processor and waiting for one, so far (ns).
        read -r oncpu waited _ <"/proc/$pid/schedstat"
        break
      fi
      ;;
    esac
  done
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  if [ -z "$shown" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "no title window"
    return 1
  fi
  ms=$((shown - start))
  echo "$((oncpu / 1000000)) $((waited / 1000000))" >"$work/sched"
  if [ "$seconds" -gt 0 ]; then
    sleep 3 # the music is up
    local before after
    before=$(bench_cpu_ticks "$pid")
    sleep "$seconds"
    after=$(bench_cpu_ticks "$pid")
    load=$(awk -v d=$((after - before)) -v t="$BENCH_TICKS" -v s="$seconds" \
      'BEGIN { printf "%.2f", 100 * d / t / s }')
    rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$ms $load $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for b in "${!builds[@]}"; do # warm-up
  run "$work/game$b" 0 >/dev/null || { echo "the game did not start: $(tail -5 "$work/game.log")"; exit 1; }
  : >"$work/results$b"
done
for i in $(seq "$runs"); do
  for b in "${!builds[@]}"; do
    result=$(run "$work/game$b" "$idle") || { echo "run $i: $result"; exit 1; }
    read -r ms load rss <<<"$result"
    read -r oncpu waited <"$work/sched"
    echo "${builds[$b]} run $i: title after $ms ms (main thread: $oncpu ms on a processor," \
      "$waited ms waiting for one), idle title $load % of a core, $rss MB resident"
    echo "$result $oncpu $waited" >>"$work/results$b"
  done
done
for b in "${!builds[@]}"; do
  echo "${builds[$b]} median: title after $(cut -d' ' -f1 "$work/results$b" | median) ms" \
    "(main thread $(cut -d' ' -f4 "$work/results$b" | median) ms on a processor," \
    "$(cut -d' ' -f5 "$work/results$b" | median) ms waiting for one)," \
    "idle title $(cut -d' ' -f2 "$work/results$b" | median) % of a core," \
    "$(cut -d' ' -f3 "$work/results$b" | median) MB resident ($runs runs, ${idle} s each)"
done
