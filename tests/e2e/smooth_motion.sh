#!/usr/bin/env bash
# Smooth motion under a real X server: while the Right arrow is held, the ship's column is sampled
# as fast as the server answers. Drawn at the screen's rate, the ship takes more than 20 places a
# second (the tick moves it 20 times a second); with --classic-motion, no more than 20.
set -uo pipefail
binary=$1
data=$2
sampler=$3
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024

# Prints the changes of the ship's column a second while Right is held, in a new game started
# with the given options.
changes_a_second() {
  local dir title game report
  dir=$(e2e_install "$binary" "$data")
  e2e_launch "$dir" "$@"
  title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
  [ -n "$title" ] || fail "no title window"
  game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
  sleep 0.5 # the first frames are painted
  xdotool windowfocus --sync "$game"
  # The ship stands at the top left (rows 13 to 79); its right edge is followed.
  "$sampler" 0 20 1280 50 2.2 >"$E2E_WORK/columns" &
  local sampling=$!
  sleep 0.3
  xdotool keydown Right
  sleep 1.5
  xdotool keyup Right
  wait "$sampling" || fail "the sampler failed"
  report=$(cat "$E2E_WORK/columns")
  echo "$* ${report}" >&2
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null
  echo "$report" | sed -n 's/.*; \([0-9.]*\) changes a second$/\1/p'
}

smooth=$(changes_a_second)
classic=$(changes_a_second --classic-motion)
echo "ship's places a second while moving: smooth $smooth, classic $classic"
[ -n "$smooth" ] && [ -n "$classic" ] || fail "no motion measured"
awk -v s="$smooth" 'BEGIN { exit !(s > 20) }' || fail "smooth motion shows only $smooth places a second"
# 2 % over 20 allows for the timer's jitter at the two ends of the measured stretch.
awk -v c="$classic" 'BEGIN { exit !(c <= 20.4) }' || fail "classic motion shows $classic places a second"
echo "PASS"
