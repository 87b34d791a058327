#!/usr/bin/env bash
# How evenly the game window's frames follow a 60 Hz display. Under a private X server the game is
# started from the title's menu and left to play while the level's enemies rise (steady motion);
# the game writes the time of every paced frame (BRAKMOOR_FRAME_LOG), and the frames of the given
# seconds are summed up: the median time between frames, their spread, and the refresh periods of
# a 60 Hz display that got no new frame or two (the picture then stands still for a refresh, or a
# frame is never seen: a hitch in the glide either way). A steady 60 Hz gives a median of 16.67 ms
# and no such period.
#
# Usage: bench/frame_pacing.sh <build folder> [seconds, default 10] [rounds, default 2]
set -uo pipefail
build=$(cd "${1:?usage: bench/frame_pacing.sh <build folder> [seconds] [rounds]}" && pwd)
seconds=${2:-10}
rounds=${3:-2}
. "$(dirname "$0")/lib.sh"
bench_start
work=$BENCH_WORK
game="$work/game"
bench_install "$build" "$game"
bench_start_servers

window() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^\.:: Brakmoor ::\.$' 2>/dev/null | head -1 | grep . && return 0
    sleep 0.05
  done
  return 1
}

# One game: prints its figures.
run() {
  local pid title log="$work/frames.$1"
  (cd "$game" && BRAKMOOR_FRAME_LOG="$log" exec ./brakmoor) >"$work/game.log" 2>&1 &
  pid=$!
  title=$(window) || { echo "no title window: $(tail -3 "$work/game.log")"; kill "$pid"; return 1; }
  sleep 1
  xdotool windowfocus --sync "$title" key alt+g
  sleep 0.3
  xdotool key n
  sleep 0.3
  xdotool key s
  sleep 3 # the game window is up and the first enemies rise
  : >"$log.mark"
  local from
  from=$(tail -1 "$log" 2>/dev/null)
  sleep "$seconds"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  python3 - "$log" "${from:-0}" "$seconds" <<'PY'
import math, statistics, sys
path, start, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
period = 1000.0 / 60
times = [float(l) for l in open(path) if l.strip()]
times = [t for t in times if start < t <= start + seconds * 1000]
if len(times) < 2:
    print("too few frames (%d)" % len(times)); sys.exit(1)
gaps = sorted(b - a for a, b in zip(times, times[1:]))
q = lambda f: gaps[min(len(gaps) - 1, int(f * len(gaps)))]
# The refresh each frame is shown at: the display's periods laid so that frames sit in their
# middle (the frames' mean phase), each frame counted in the period it falls in.
angle = [2 * math.pi * (t % period) / period for t in times]
phase = math.atan2(sum(map(math.sin, angle)), sum(map(math.cos, angle))) / (2 * math.pi) * period
counts = {}
for t in times:
    k = math.floor((t - phase) / period + 0.5)
    counts[k] = counts.get(k, 0) + 1
first, last = min(counts), max(counts)
missed = sum(1 for k in range(first, last + 1) if counts.get(k, 0) == 0)
doubled = sum(c - 1 for c in counts.values() if c > 1)
print("%d frames in %.1f s: median %.2f ms, spread (5%%-95%%) %.2f-%.2f ms, sd %.2f ms; "
      "refreshes with no new frame %d, with two %d" %
      (len(times), (times[-1] - times[0]) / 1000, statistics.median(gaps), q(0.05), q(0.95),
       statistics.pstdev(gaps), missed, doubled))
PY
}

echo "frame pacing at 60 Hz under Xvfb ($seconds s of steady motion, $rounds rounds)"
for r in $(seq "$rounds"); do
  echo "round $r: $(run "$r")"
done
