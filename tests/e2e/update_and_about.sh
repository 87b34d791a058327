#!/usr/bin/env bash
# The test build of the game against the test web server: the title shows the served news, a
# return from a game fetches the configuration again and offers the newer build in the "Update"
# window; Alt+A, G opens the about box and its OK gives the title back.
set -uo pipefail
binary=$1
data=$2
served=$3 # the file the test web server serves
. "$(dirname "$0")/lib.sh"

serve() { printf '%b' "$1" >"$served"; }

# Pixels of the news label's yellow in the top left of the screen, where the label stands. The
# title picture has none there.
yellow_pixels() {
  import -window root "$E2E_WORK/shot.png"
  convert "$E2E_WORK/shot.png" -crop 700x330+0+0 +repage -fuzz 25% -transparent yellow \
    -alpha extract -negate -format '%[fx:int(mean*w*h)]' info:
}

wait_titled() { # caption, then whether it should be shown (1) or gone (0)
  for _ in $(seq 200); do
    local shown
    shown=$(e2e_visible_titled "$1")
    if [ "$2" = 1 ] && [ -n "$shown" ]; then
      echo "$shown"
      return 0
    fi
    [ "$2" = 0 ] && [ -z "$shown" ] && return 0
    sleep 0.1
  done
  return 1
}

serve 'news.title:\nnews.text:SEASON TWO IS OUT NOW ON EVERY SERVER\nnews.text:JOIN THE MEETING POINT\n'
e2e_start_x 1024x768
dir=$(e2e_install "$binary" "$data")
e2e_launch "$dir"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"

yellow=0
for _ in $(seq 100); do
  yellow=$(yellow_pixels)
  [ "$yellow" -gt 300 ] && break
  sleep 0.2
done
echo "news label: $yellow yellow pixels"
[ "$yellow" -gt 300 ] || fail "the news label is not on the screen"
cp "$E2E_WORK/shot.png" "$E2E_WORK/news.png"
[ -z "$(e2e_visible_titled Update)" ] || fail "an update was offered for the same build"

# A game and back: the title asks again and now learns of build 24.
serve 'build.file:dl.example/b24.zip\nbuild.major:24\n'
game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
xdotool windowfocus --sync "$game"
xdotool key Escape
e2e_wait_visible '^\.:: Brakmoor ::\.$' "$title" || fail "Esc did not bring the title back"
update=$(wait_titled Update 1) || fail "no Update window after the return to the title"
eval "$(xdotool getwindowgeometry --shell "$update")"
echo "Update window ${WIDTH}x$HEIGHT"
[ "$WIDTH,$HEIGHT" = "361,177" ] || fail "the Update window is ${WIDTH}x$HEIGHT"

xdotool windowfocus --sync "$title"
e2e_key_opens alt+a || fail "Alt+A opened no menu"
xdotool key g
about=$(wait_titled 'About the game' 1) || fail "Alt+A, G opened no about box"
eval "$(xdotool getwindowgeometry --shell "$about")"
echo "about box ${WIDTH}x$HEIGHT at $X,$Y"
[ "$WIDTH,$HEIGHT" = "557,322" ] || fail "the about box is ${WIDTH}x$HEIGHT"
[ "$X,$Y" = "233,223" ] || fail "the about box is not centred ($X,$Y)"

# The title takes no keys while the box is open.
xdotool windowfocus --sync "$title"
if e2e_key_opens alt+g; then
  fail "the title took Alt+G behind the about box"
fi

# OK (the box's only button, which has the focus) closes it and gives the title back.
xdotool windowfocus --sync "$about"
xdotool key space
wait_titled 'About the game' 0 || fail "OK did not close the about box"
xdotool windowfocus --sync "$title"
e2e_key_opens alt+g || fail "the title takes no keys after OK"
xdotool key q
e2e_wait_exit 50
[ "$E2E_EXIT" = 0 ] || fail "Quit ended with $E2E_EXIT"
echo "PASS"
