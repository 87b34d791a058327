#!/usr/bin/env bash
# A one-player game played through the keyboard under a real X server: the ship sweeps left and
# right and fires, enemies, lasers and an explosion appear on screenshots, the kills advance the
# level and the banner shows its text (read back by OCR). Esc on the banner ends the program. With
# E2E_WM=openbox it runs under that window manager: the banner must still be seen over the
# full-screen game window.
set -uo pipefail
binary=$1
levelc=$2
level_source=$3
art=$4
. "$(dirname "$0")/lib.sh"

command -v tesseract >/dev/null || fail "'tesseract' not found: install tesseract-ocr"
"$levelc" build --werror "$E2E_WORK/arcade.dat" "$level_source" || fail "the test level does not build"

e2e_start_x 1024x768
[ -n "${E2E_WM:-}" ] && e2e_start_wm
dir=$(e2e_install "$binary" "$E2E_WORK/arcade.dat")
e2e_launch "$dir"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"
game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
xdotool windowfocus --sync "$game"

# Let a few enemies rise into view before the first shot, so that kills happen on the screen and
# not only where enemies enter at the bottom edge.
sleep 3

# Sweep left and right, tapping Space now and then; keep a screenshot of every step until the
# banner shows.
mkdir -p "$E2E_WORK/frames"
banner=""
for i in $(seq 400); do
  case $((i % 12)) in
  0) xdotool keyup Left keydown Right ;;
  6) xdotool keyup Right keydown Left ;;
  esac
  if [ $((i % 3)) = 0 ]; then
    xdotool keydown space
    sleep 0.07
    xdotool keyup space
  fi
  import -window root -define png:compression-level=1 "$E2E_WORK/frames/$(printf %03d "$i").png"
  banner=$(e2e_visible_titled Brakmoor | head -1)
  [ -n "$banner" ] && break
done
xdotool keyup Left keyup Right
[ -n "$banner" ] || fail "level 2 was not reached in $i steps"
echo "the banner showed after $i steps"

# The banner's text, read off the screen.
eval "$(xdotool getwindowgeometry --shell "$banner")"
import -window root "$E2E_WORK/banner.png"
convert "$E2E_WORK/banner.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -resize 300% \
  "$E2E_WORK/banner-text.png"
text=$(tesseract "$E2E_WORK/banner-text.png" - --psm 7 2>/dev/null | tr -d '\n')
echo "banner: $text"
squeezed=$(echo "$text" | tr -d ' ' | sed "s/[’‘]/'/g")
case "$squeezed" in
*"Welldone!You'regoodenoughforlevel2"*) ;;
*) fail "the banner does not say level 2: $text" ;;
esac

# Esc on the banner (shown for 16 s at level 2) ends the program at once.
xdotool windowfocus --sync "$banner"
xdotool key Escape
e2e_wait_exit 50
[ "$E2E_EXIT" = 0 ] || fail "Esc on the banner ended the program with $E2E_EXIT"

# What the screenshots before the banner show: everything unlike the background is cut into
# blobs; a blob's size (in pixels, 15 twips each) tells a laser (5 x 26) from an enemy of type 0
# (about 45 x 60) and from an explosion (104 x 89, its bright core also of its own colour). The
# ship stands in the top row and is not counted as an enemy.
rsvg-convert "$art/background.svg" -o "$E2E_WORK/background-full.png"
convert "$E2E_WORK/background-full.png" -crop 1024x768+0+0 +repage "$E2E_WORK/background.png"
lasers=0 enemies=0 explosions=0
last_frame=$(ls "$E2E_WORK"/frames/*.png | tail -1) # the banner is on this one
for frame in "$E2E_WORK"/frames/*.png; do
  [ "$frame" = "$last_frame" ] && break
  compare -fuzz 12% "$frame" "$E2E_WORK/background.png" -compose Src -highlight-color white \
    -lowlight-color black "$E2E_WORK/diff.png" 2>/dev/null
  blobs=$(convert "$E2E_WORK/diff.png" -define connected-components:verbose=true \
    -define connected-components:area-threshold=20 -connected-components 8 null: |
    awk '/gray\(255\)/ { print $2 }')
  saw_laser=0 saw_enemy=0 saw_explosion=0
  for blob in $blobs; do
    IFS='x+' read -r w h x y <<<"$blob"
    if [ "$w" -ge 4 ] && [ "$w" -le 7 ] && [ "$h" -ge 22 ] && [ "$h" -le 30 ]; then
      saw_laser=1
    elif [ "$w" -ge 38 ] && [ "$w" -le 56 ] && [ "$h" -ge 48 ] && [ "$h" -le 70 ] && [ "$y" -ge 80 ]; then
      saw_enemy=1
    elif [ "$w" -ge 70 ] && [ "$h" -ge 50 ] && [ "$w" -le 250 ] && [ "$h" -le 250 ]; then
      core=$(convert "$frame" -crop "$blob" +repage -fuzz 10% -fill white -opaque '#fff2a0' \
        -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)
      [ "$core" -ge 100 ] && saw_explosion=1
    fi
  done
  lasers=$((lasers + saw_laser))
  enemies=$((enemies + saw_enemy))
  explosions=$((explosions + saw_explosion))
done
echo "screenshots with lasers: $lasers, with enemies: $enemies, with an explosion: $explosions"
[ "$lasers" -gt 0 ] || fail "no laser on any screenshot"
[ "$enemies" -gt 0 ] || fail "no enemy on any screenshot"
[ "$explosions" -gt 0 ] || fail "no explosion on any screenshot"
echo "PASS"
