#!/usr/bin/env bash
# The test build of the game against the test web server: the title shows the served news, a
# return from a game fetches the configuration again and offers the newer build in the "Update"
# window; Alt+A, G opens the about box and its OK gives the title back. With E2E_WM=openbox it
# runs under that window manager, where the about box must be centred by its outer frame and
# closing it from the frame (Alt+F4) must give the title back as OK does.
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
[ -n "${E2E_WM:-}" ] && e2e_start_wm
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
[ "$WIDTH,$HEIGHT" = "557,322" ] || fail "the about box is ${WIDTH}x$HEIGHT"
# Centred by its outer frame (the window itself without a window manager): Left := W / 2 -
# Width / 2 in twips, 15 to a pixel.
for _ in $(seq 50); do
  read -r X Y FW FH <<<"$(e2e_frame "$about")"
  CX=$(((1024 * 15 / 2 - FW * 15 / 2) / 15))
  CY=$(((768 * 15 / 2 - FH * 15 / 2) / 15))
  [ -z "${E2E_WM:-}" ] || xprop -id "$about" _NET_FRAME_EXTENTS | grep -q '= [1-9]' || CX=none
  [ "$X,$Y" = "$CX,$CY" ] && break
  sleep 0.1
done
echo "about box ${WIDTH}x$HEIGHT, its frame ${FW}x$FH at $X,$Y"
[ "$X,$Y" = "$CX,$CY" ] || fail "the about box is not centred by its frame ($X,$Y, not $CX,$CY)"

# The title takes no keys while the box is open.
xdotool windowfocus --sync "$title"
if e2e_key_opens alt+g; then
  fail "the title took Alt+G behind the about box"
fi

if [ -n "${E2E_WM:-}" ]; then
  # Closed from its frame, the box gives the title back as OK does; opened again, it is centred.
  xdotool windowactivate --sync "$about" 2>/dev/null
  xdotool key alt+F4
  wait_titled 'About the game' 0 || fail "Alt+F4 did not close the about box"
  xdotool windowactivate --sync "$title" 2>/dev/null
  e2e_key_opens alt+g || fail "the title takes no keys after Alt+F4 on the about box"
  xdotool key Escape
  sleep 0.3
  e2e_key_opens alt+a || fail "Alt+A opened no menu after Alt+F4"
  xdotool key g
  about=$(wait_titled 'About the game' 1) || fail "the about box did not open again"
  [ "$(e2e_frame "$about" | cut -d' ' -f1,2 | tr ' ' ,)" = "$X,$Y" ] ||
    fail "the about box opened again elsewhere: $(e2e_frame "$about")"
  xdotool windowactivate --sync "$about" 2>/dev/null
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
