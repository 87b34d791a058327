#!/usr/bin/env bash
# Windowed play under a real window manager (openbox): started with --windowed=800x600, the title
# and the game stand in framed windows of that inside that the manager may move and resize; the
# play area is the window's inside, so a ship held to the right stops at the window's right edge,
# not the screen's, and after the window is made narrower, at the new edge. Set back to full screen
# in the settings window, the title at once and the next game cover the screen again.
# The level (four_kills.lvl) has fighters that do not shoot and lives to spare: one that rams the
# ship only holds it back a while, so the ship is held to the right until it stands still.
set -uo pipefail
binary=$1
levelc=$2
level_source=$3
. "$(dirname "$0")/lib.sh"
data="$E2E_WORK/arcade.dat"
"$levelc" build --werror "$data" "$level_source" || fail "the test level does not build"

e2e_start_x 1280x1024
e2e_start_wm
export XDG_CONFIG_HOME="$E2E_WORK/config" # the settings of this test's own player
dir=$(e2e_install "$binary" "$data")
e2e_launch "$dir" --windowed=800x600
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"

inside() { # window: its inside's width and height
  xwininfo -id "$1" | sed -n 's/^ *\(Width\|Height\): *//p' | tr '\n' ' ' | sed 's/ $//'
}
wait_inside() { # window, "width height", what it is
  for _ in $(seq 50); do
    [ "$(inside "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3 is $(inside "$1") inside, not $2"
}
framed() { # window, what it is
  xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '= [1-9]' || fail "$2 has no frame"
  e2e_has_atom "$1" _NET_WM_STATE _NET_WM_STATE_FULLSCREEN && fail "$2 is full screen"
  e2e_has_atom "$1" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_RESIZE || fail "$2 cannot be resized"
  e2e_has_atom "$1" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_MOVE || fail "$2 cannot be moved"
}
full_screen() { # window, what it is
  for _ in $(seq 50); do
    if [ "$(e2e_frame "$1")" = "0 0 1280 1024" ] &&
      e2e_has_atom "$1" _NET_WM_STATE _NET_WM_STATE_FULLSCREEN; then
      return 0
    fi
    sleep 0.1
  done
  fail "$2 is not full screen: frame $(e2e_frame "$1")"
}

# The rightmost column of the ship's rows (its top 60 pixels) in the window that differs from the
# picture of the window taken before the ship moved.
rightmost_change() { # window, reference picture
  import -window "$1" "$E2E_WORK/now.png"
  convert "$2" "$E2E_WORK/now.png" -compose difference -composite -crop "x60+0+0" +repage \
    -colorspace gray -threshold 20% -format '%@' info: | sed -n 's/^\([0-9]*\)x[0-9]*+\([0-9]*\)+.*/\1 \2/p' |
    awk '{ print $1 + $2 }'
}
hold() { # key, seconds
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.3 # the last frames are painted
}
# Holds Right a second at a time until the ship reaches the window's last columns (a step may
# carry it up to 30 pixels past the edge, where the window cuts it off), up to 8 times; prints the
# ship's rightmost column seen.
to_the_right() { # window, reference picture, width
  local edge=""
  for _ in $(seq 8); do
    hold Right 1
    edge=$(rightmost_change "$1" "$2")
    [ -n "$edge" ] && [ "$edge" -ge $(($3 - 2)) ] && [ "$edge" -le "$3" ] && break
  done
  echo "$edge"
}

wait_inside "$title" "800 600" "the title window"
framed "$title" "the title window"

game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
wait_inside "$game" "800 600" "the game window"
framed "$game" "the game window"
sleep 0.5
xdotool windowfocus --sync "$game"
import -window "$game" "$E2E_WORK/start.png"
edge=$(to_the_right "$game" "$E2E_WORK/start.png" 800) # 800 px are 27 steps of 30 px: 1.4 s
echo "held right in an 800 px window: the ship's right edge at column $edge"
[ -n "$edge" ] && [ "$edge" -ge 798 ] && [ "$edge" -le 800 ] ||
  fail "the ship did not stop at the window's right edge (column ${edge:-none} of 800)"

# Narrower: the rules take the new inside as the play area.
xdotool windowsize "$game" 560 600
wait_inside "$game" "560 600" "the narrowed game window"
sleep 0.3
import -window "$game" "$E2E_WORK/start.png"
hold Left 1
edge=$(to_the_right "$game" "$E2E_WORK/start.png" 560)
echo "held right in a 560 px window: the ship's right edge at column $edge"
[ -n "$edge" ] && [ "$edge" -ge 558 ] && [ "$edge" -le 560 ] ||
  fail "the ship did not stop at the narrowed window's edge (column ${edge:-none} of 560)"

# Back to the title, and in the settings window back to full screen.
xdotool key Escape
e2e_wait_visible '^\.:: Brakmoor ::\.$' "$title" || fail "the title did not come back"
xdotool windowfocus --sync "$title"
e2e_key_opens alt+g || fail "Alt+G opened no menu"
xdotool key t
settings=$(e2e_wait_titled "Settings") || fail "Game > Settings opened no settings window"
xdotool windowfocus --sync "$settings" key alt+f
full_screen "$title" "the title after Full screen was chosen"
e2e_wait_titled "Settings" >/dev/null || fail "the settings window went away"
grep -qx 'Windowed=0' "$XDG_CONFIG_HOME/Brakmoor/Brakmoor.ini" || fail "full screen was not stored"
xdotool windowfocus --sync "$settings" key Escape
e2e_wait_gone "Settings" || fail "Esc did not close the settings window"
game=$(e2e_start_one_player "$title") || fail "could not start a game in full screen"
full_screen "$game" "the game window after Full screen was chosen"
echo "PASS"
