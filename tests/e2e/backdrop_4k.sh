#!/usr/bin/env bash
# The game window on a 3840 x 2160 screen: its backdrop covers the whole screen, not only the
# picture's own 1920 x 1080 pixels in the top-left corner. Each quarter of a screenshot of a
# running game must show the backdrop (dark, but not black).
set -uo pipefail
binary=$1
data=$2
. "$(dirname "$0")/lib.sh"

e2e_start_x 3840x2160
dir=$(e2e_install "$binary" "$data")
e2e_launch "$dir"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"
game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
sleep 1 # let the first frames paint

import -window root "$E2E_WORK/game.png"
# The share of pixels brighter than black in each quarter, top-left first, row by row.
shares=$(convert "$E2E_WORK/game.png" -crop 2x2@ +repage -threshold 1% \
  -format '%[fx:mean]\n' info:)
echo "share of lit pixels per quarter: $(echo $shares)"
for share in $shares; do
  awk -v s="$share" 'BEGIN { exit !(s > 0.2) }' || fail "a quarter of the screen is black"
done
echo "the backdrop covers the screen"
