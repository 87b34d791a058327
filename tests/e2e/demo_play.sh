#!/usr/bin/env bash
# A game recorded by driving the real program (--record) under a real X server, then played back
# with --play: the screen at the two level-up banners, where the picture stands still, must be
# the same in both, and --verify must say the demo plays as recorded. The playback ends where the
# player ended the program (Esc on the banner) and the title comes back. With "two" as the fourth
# argument two play at one computer, the second with the mouse; with a fifth the recorded demo is
# kept there (how the demos under tests/demos/ were made).
set -uo pipefail
binary=$1
levelc=$2
level_source=$3
players=${4:-one}
keep=${5:-}
. "$(dirname "$0")/lib.sh"

"$levelc" build --werror "$E2E_WORK/arcade.dat" "$level_source" || fail "the demo campaign does not build"
export XDG_DATA_HOME="$E2E_WORK/data"
e2e_start_x 1024x768
dir=$(e2e_install "$binary" "$E2E_WORK/arcade.dat")
demo="$E2E_WORK/live.bmdemo"

# The level-up banner's window while it is shown. Every query has its time limit: a query that
# hangs must not let a banner pass unseen.
visible_banner() {
  local w
  for w in $(timeout 5 xwininfo -root -tree 2>/dev/null | grep -F ' "Brakmoor": (' | awk '{print $1}'); do
    if timeout 5 xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      printf '%d\n' "$w"
      return 0
    fi
  done
  return 1
}
# Waits up to the given tenths of a second for the banner to show (prints it) or, with "gone",
# to go.
wait_banner() {
  local i
  for i in $(seq "$1"); do
    if [ "${2:-}" = gone ]; then
      visible_banner >/dev/null || return 0
    else
      visible_banner && return 0
    fi
    sleep 0.1
  done
  return 1
}

# Sweeps left and right firing, the mouse nudging the ship now and then, until a banner shows;
# prints the banner's window.
sweep_to_banner() {
  local banner="" i
  for i in $(seq 600); do
    case $((i % 12)) in
    0) xdotool keyup Left keydown Right ;;
    6) xdotool keyup Right keydown Left ;;
    esac
    [ $((i % 9)) = 4 ] && xdotool mousemove $((300 + (i * 37) % 400)) $((200 + (i * 23) % 300))
    [ "$players" = two ] && [ $((i % 4)) = 1 ] && xdotool click 1
    if [ $((i % 3)) = 0 ]; then
      xdotool keydown space
      sleep 0.07
      xdotool keyup space
    fi
    sleep 0.03
    banner=$(visible_banner) && break
  done
  xdotool keyup Left keyup Right
  [ -n "$banner" ] || return 1
  echo "$banner"
}

# The screen while a banner stands: the tick stands still, so the picture is the tick's own.
shoot() {
  sleep 1.5
  import -window root "$E2E_WORK/$1.png"
}

e2e_launch "$dir" --record "$demo"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"
if [ "$players" = two ]; then
  # Game > New > Multi-player game > Play with 2 players on 1 computer.
  xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || fail "Alt+G opened no menu"
  e2e_key_opens n || fail "N opened no submenu"
  e2e_key_opens m || fail "M opened no submenu"
  xdotool key 1
  game=$(e2e_wait_game_window "$title" 50) || fail "could not start a game of two at one computer"
else
  game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
fi
xdotool windowfocus --sync "$game"
sleep 3
banner=$(sweep_to_banner) || fail "level 2 was not reached"
shoot live-1
wait_banner 250 gone || fail "the level 2 banner stayed"
xdotool windowfocus --sync "$game"
banner=$(sweep_to_banner) || fail "level 3 was not reached"
shoot live-2
xdotool windowfocus --sync "$banner"
xdotool key Escape
e2e_wait_exit 50
[ "$E2E_EXIT" = 0 ] || fail "Esc on the banner ended the program with $E2E_EXIT"
[ -s "$demo" ] || fail "--record wrote no demo"
recent=$(ls "$XDG_DATA_HOME"/brakmoor/demos/*.bmdemo 2>/dev/null | wc -l)
[ "$recent" = 1 ] || fail "the recent games' folder holds $recent demos, not the one game"
cmp -s "$demo" "$XDG_DATA_HOME"/brakmoor/demos/*.bmdemo || fail "the recent game differs from --record's"

verdict=$("$dir/brakmoor" --verify "$demo") || fail "--verify refused the demo"
echo "$verdict"
[ "$(echo "$verdict" | tail -1)" = matches ] || fail "the demo does not play as recorded"
ls -l "$demo" | awk '{ print "demo size: " $5 " bytes" }'
[ -n "$keep" ] && cp "$demo" "$keep"

e2e_launch "$dir" --play "$demo"
banner=$(wait_banner 600) || fail "the playback showed no level 2 banner"
shoot play-1
wait_banner 250 gone || fail "the playback's level 2 banner stayed"
banner=$(wait_banner 600) || fail "the playback showed no level 3 banner"
shoot play-2
# The recorded player ended here: the playback ends and the title comes back.
wait_banner 100 gone || fail "the playback's level 3 banner stayed"
title=$(e2e_window '^\.:: Brakmoor ::\.$' 20) || fail "no title after the playback"
kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended with the playback"
recent=$(ls "$XDG_DATA_HOME"/brakmoor/demos/*.bmdemo | wc -l)
[ "$recent" = 1 ] || fail "a playback was recorded as a game"

for n in 1 2; do
  differ=$(compare -metric AE -fuzz 8% "$E2E_WORK/live-$n.png" "$E2E_WORK/play-$n.png" null: 2>&1)
  echo "banner $n: $differ pixels differ"
  [ "${differ%%.*}" -lt 200 ] 2>/dev/null || fail "the playback's screen at banner $n differs"
done
# And the two moments differ from each other: the ship has moved between them.
differ=$(compare -metric AE -fuzz 8% "$E2E_WORK/live-1.png" "$E2E_WORK/live-2.png" null: 2>&1)
[ "${differ%%.*}" -gt 200 ] 2>/dev/null || fail "the two banners' screens are alike: nothing to compare"

grep -q '^the playback: matches$' "$E2E_WORK/game.log" || fail "the playback did not say it matches"
echo "PASS"
