#!/usr/bin/env bash
# The game under a real X server: the title covers the screen, the menu's access keys start a
# one-player game with the ship on screen, Esc brings the title back and Quit ends the program.
# On the way it keeps a screenshot of the title and one of play in the given folder (the README's
# pictures come from there).
set -uo pipefail
binary=$1
data=$2
art=$3
shots=${4:-}
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024
dir=$(e2e_install "$binary" "$data")
start=$(date +%s%N)
e2e_launch "$dir"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"
echo "title shown after $((($(date +%s%N) - start) / 1000000)) ms"

eval "$(xdotool getwindowgeometry --shell "$title")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1280,1024" ] || fail "title covers $X,$Y ${WIDTH}x$HEIGHT"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  sleep 1 # the picture is painted
  import -window root "$shots/title.png"
fi

game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
sleep 0.5 # let the first frames paint
eval "$(xdotool getwindowgeometry --shell "$game")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1280,1024" ] || fail "game window covers $X,$Y ${WIDTH}x$HEIGHT"

# The ship Unit(0) stands at 360 twips (24 px) from the left edge at the top: where it is, the
# screen differs from the bare background; elsewhere it is the background.
import -window root "$E2E_WORK/game.png"
rsvg-convert "$art/background.svg" -o "$E2E_WORK/background.png"
differing() { # x y w h
  local crop="$3x$4+$1+$2"
  convert "$E2E_WORK/game.png" -crop "$crop" +repage "$E2E_WORK/a.png"
  convert "$E2E_WORK/background.png" -crop "$crop" +repage "$E2E_WORK/b.png"
  compare -metric AE -fuzz 12% "$E2E_WORK/a.png" "$E2E_WORK/b.png" null: 2>&1 | cut -d' ' -f1
}
ship=$(differing 24 0 60 66)
elsewhere=$(differing 600 500 60 66)
echo "pixels unlike the background: ship $ship of 3960, elsewhere $elsewhere"
[ "${ship%.*}" -gt 1200 ] || fail "the ship is not visible"
[ "${elsewhere%.*}" -lt 200 ] || fail "the background is not as drawn"

# The arrows steer the ship: held Right for a moment, it leaves its place for one further right.
xdotool windowfocus --sync "$game"
xdotool keydown Right
sleep 0.6
xdotool keyup Right
sleep 0.3
import -window root "$E2E_WORK/game.png"
left_behind=$(differing 24 0 60 66)
moved_to=$(differing 120 0 600 66)
echo "after Right: unlike the background at the old place $left_behind, further right $moved_to"
[ "${left_behind%.*}" -lt 200 ] || fail "the ship did not leave its place"
[ "${moved_to%.*}" -gt 1200 ] || fail "the ship is not further right"

if [ -n "$shots" ]; then
  # A few seconds of play: enemies rise into view while the ship sweeps and fires. Eight shots
  # only: the first level ends after twelve kills, and Esc on the level-up banner would end the
  # program instead of bringing the title back.
  for i in $(seq 24); do
    case $((i % 8)) in
    0) xdotool keyup Left keydown Right ;;
    4) xdotool keyup Right keydown Left ;;
    esac
    [ $((i % 3)) = 0 ] && xdotool keydown space
    sleep 0.1
    xdotool keyup space
    sleep 0.1
  done
  xdotool keyup Left keyup Right
  import -window root "$shots/play.png"
fi

xdotool key Escape
e2e_wait_visible '^\.:: Brakmoor ::\.$' "$title" ||
  fail "Esc did not bring the title back (visible: $(e2e_visible_windows '^\.:: Brakmoor ::\.$'))"

xdotool windowfocus --sync "$title"
e2e_key_opens alt+g || fail "Alt+G opened no menu after the game"
xdotool key q
e2e_wait_exit 50
code=$E2E_EXIT
[ "$code" = 0 ] || fail "Quit ended with $code"
echo "PASS"
