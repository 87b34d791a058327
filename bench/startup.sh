#!/usr/bin/env bash
# Start-up time, idle load and memory of the built game, as a player on a warm machine meets them:
# the time from launch until the title window is visible, the processor time the program uses
# over 20 s on the idle title with its music playing, and its resident memory at the end of that
# time. Runs under a private X server and a private sound server with a null sink, with one home
# folder for all runs (caches kept after a first, uncounted run). Prints every run and the medians.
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

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One run: prints "<ms to the title> <percent of a core while idle> <resident MB>" (idle 0 skips
# the load and the memory).
run() {
  local game=$1 seconds=$2 start pid shown="" ms load="-" rss="-"
  start=$(now_ms)
  (cd "$game" && exec ./brakmoor) >"$work/game.log" 2>&1 &
  pid=$!
  for _ in $(seq 4000); do
    if timeout 5 xdotool search --onlyvisible --name '^\.:: Brakmoor ::\.$' >/dev/null 2>&1; then
      shown=$(now_ms)
      # The main thread's time on a processor and waiting for one, so far (ns).
      read -r oncpu waited _ <"/proc/$pid/schedstat"
      break
    fi
    sleep 0.002
  done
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
