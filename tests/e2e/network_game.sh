#!/usr/bin/env bash
# Two copies of the game, each on an X server of its own, play one network game over 127.0.0.1:
# the host creates it from the menus, the client joins by address. Both screens show both ships
# and the same enemies; killing the host shows the client the network error banner, and its title
# works again after it.
set -uo pipefail
binary=$1
data=$2
. "$(dirname "$0")/lib.sh"

# Starts a second X server; sets SECOND_DISPLAY.
start_second_x() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_WORK/display2" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do
    [ -s "$E2E_WORK/display2" ] && break
    sleep 0.05
  done
  [ -s "$E2E_WORK/display2" ] || fail "the second Xvfb did not start"
  SECOND_DISPLAY=":$(head -1 "$E2E_WORK/display2")"
}

# Opens Game > New > Multi-player game > Play network game on the title; prints the dialog's id.
open_network_dialog() {
  local title=$1 dialog=""
  xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || { echo "Alt+G opened no menu" >&2; return 1; }
  e2e_key_opens n || { echo "N opened no submenu" >&2; return 1; }
  e2e_key_opens m || { echo "M opened no submenu" >&2; return 1; }
  xdotool key n
  for _ in $(seq 50); do
    dialog=$(e2e_visible_titled "Network game")
    [ -n "$dialog" ] && { echo "$dialog"; return 0; }
    sleep 0.1
  done
  echo "the network game dialog did not open" >&2
  return 1
}

# Clicks at a place in a window, in pixels from its top-left corner.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# White where two screenshots differ, black elsewhere: $E2E_WORK/diff.png.
change_mask() {
  compare -fuzz 15% "$1" "$2" -compose src -highlight-color white -lowlight-color black \
    "$E2E_WORK/diff.png" 2>/dev/null
}

# Per 8-pixel column band of the lower screen, 1 where the screenshot differs from the reference
# over a sizeable part of the band (an enemy), 0 elsewhere.
enemy_bands() {
  change_mask "$1" "$2"
  convert "$E2E_WORK/diff.png" -crop 1024x520+0+240 +repage -colorspace gray \
    -scale 128x1! -depth 8 txt:- | awk -F'[(,)]' 'NR > 1 { print ($3 > 6 ? 1 : 0) }' | tr -d '\n'
}

# The mean x of the pixels that changed in the strip of ships right of the starting places
# (x 330 to 740, the top 66 rows).
centre_of_change() {
  change_mask "$1" "$2"
  convert "$E2E_WORK/diff.png" -crop 410x66+330+0 +repage -colorspace gray -scale 410x1! \
    -depth 8 txt:- | awk -F'[(,)]' 'NR > 1 { w += $3; s += $3 * ($1 + 330) }
      END { if (w > 0) printf "%d", s / w }'
}

# Launches a copy on the current display and opens its network dialog, focused; sets GAME_PID,
# TITLE and DIALOG. $2 names the side in a failure.
launch_to_network_dialog() {
  e2e_launch "$1"
  TITLE=$(e2e_window '^\.:: Brakmoor ::\.$') || true
  [ -n "$TITLE" ] || fail "$2: no title"
  DIALOG=$(open_network_dialog "$TITLE") || fail "$2: no network dialog"
  xdotool windowfocus --sync "$DIALOG"
}

# Pixels unlike the reference in a rectangle: x y w h.
unlike() {
  local crop="$5x$6+$3+$4"
  convert "$1" -crop "$crop" +repage "$E2E_WORK/a.png"
  convert "$2" -crop "$crop" +repage "$E2E_WORK/b.png"
  compare -metric AE -fuzz 12% "$E2E_WORK/a.png" "$E2E_WORK/b.png" null: 2>&1 | cut -d' ' -f1
}

e2e_start_x 1024x768
host_display=$DISPLAY
start_second_x
client_display=$SECOND_DISPLAY

host_dir=$(e2e_install "$binary" "$data")
client_dir=$(e2e_install "$binary" "$data")

# The host creates the game and waits.
export DISPLAY=$host_display
launch_to_network_dialog "$host_dir" host
host_pid=$GAME_PID
host_title=$TITLE
xdotool key alt+c
host_game=""
for _ in $(seq 50); do
  host_game=$(e2e_visible_windows '^\.:: Brakmoor ::\.$')
  [ -n "$host_game" ] && [ "$host_game" != "$host_title" ] && break
  sleep 0.1
done
[ -n "$host_game" ] && [ "$host_game" != "$host_title" ] || fail "host: no game window"
sleep 1
# The waiting host shows its backdrop and its own ship only: the reference for both screens.
import -window root "$E2E_WORK/reference.png"

# The client joins.
export DISPLAY=$client_display
launch_to_network_dialog "$client_dir" client
client_pid=$GAME_PID
client_title=$TITLE
xdotool key alt+j
connect=$(e2e_wait_titled "Remote server") || fail "client: no address dialog"
click_in "$connect" 192 25 # the address box
xdotool type --delay 20 "127.0.0.1"
click_in "$connect" 60 76 # Connect
e2e_wait_titled "Remote server" 1 >/dev/null && sleep 0.5
[ -z "$(e2e_visible_titled "Remote server")" ] || fail "client: the address dialog stayed open"

# Both screens at the same moment: host.png and client.png get the suffix given.
shoot_both() {
  DISPLAY=$host_display import -window root "$E2E_WORK/host$1.png" &
  local shot=$!
  DISPLAY=$client_display import -window root "$E2E_WORK/client$1.png"
  wait "$shot"
}

# A moment after the start, the host steers its ship to the right; its copy on the client follows
# to the same place. The enemies rise meanwhile, still well below the ships' strip.
sleep 1
shoot_both 0
export DISPLAY=$host_display
xdotool windowfocus --sync "$host_game"
xdotool keydown Right
sleep 0.6
xdotool keyup Right
sleep 0.4
shoot_both 1
# E2E_KEEP=folder keeps the screenshots for a look.
[ -n "${E2E_KEEP:-}" ] && cp "$E2E_WORK"/*.png "$E2E_KEEP"/
[ -z "$(DISPLAY=$host_display e2e_visible_titled "Network Error")" ] || fail "host: link failed"
[ -z "$(DISPLAY=$client_display e2e_visible_titled "Network Error")" ] ||
  fail "client: link failed"

# Both ships at the top of both screens: the client's at three quarters of the width (768 px) on
# both, the host's moved from a quarter (256 px) to the same place on both.
for shot in host client; do
  left=$(unlike "$E2E_WORK/${shot}1.png" "$E2E_WORK/reference.png" 768 0 60 66)
  echo "$shot: the client's ship at 768 px differs from the waiting host by $left pixels"
  [ "${left%.*}" -gt 1200 ] || fail "$shot: no ship at three quarters of the width"
done
left_behind=$(unlike "$E2E_WORK/client0.png" "$E2E_WORK/client1.png" 256 0 60 66)
echo "client: the host's ship left its place at 256 px ($left_behind pixels changed)"
[ "${left_behind%.*}" -gt 1200 ] || fail "client: the host's ship did not move"
host_at=$(centre_of_change "$E2E_WORK/host1.png" "$E2E_WORK/host0.png")
client_at=$(centre_of_change "$E2E_WORK/client1.png" "$E2E_WORK/client0.png")
echo "the host's ship now stands at x = $host_at px on the host and $client_at px on the client"
[ -n "$host_at" ] && [ -n "$client_at" ] || fail "the moved ship was not found"
[ $((host_at - client_at)) -le 12 ] && [ $((client_at - host_at)) -le 12 ] ||
  fail "the host's ship stands at different places on the two screens"

# The enemies: the same columns on both screens.
host_bands=$(enemy_bands "$E2E_WORK/host1.png" "$E2E_WORK/reference.png")
client_bands=$(enemy_bands "$E2E_WORK/client1.png" "$E2E_WORK/reference.png")
echo "enemy columns (8 px bands)"
echo " host:   $host_bands"
echo " client: $client_bands"
both=0 either=0
for i in $(seq 0 127); do
  h=${host_bands:$i:1} c=${client_bands:$i:1}
  [ "$h$c" = 11 ] && both=$((both + 1))
  [ "$h$c" != 00 ] && either=$((either + 1))
done
echo "bands with an enemy on both screens: $both of $either"
[ "$either" -ge 6 ] || fail "too few enemies on screen to compare"
[ $((both * 100 / either)) -ge 60 ] || fail "the enemies do not stand at the same places"

# Killing the host breaks the link: the client shows the banner over its title.
kill -9 "$host_pid"
start=$(date +%s%N)
export DISPLAY=$client_display
banner=$(e2e_wait_titled "Network Error" 100) || fail "client: no network error banner"
echo "banner shown $((($(date +%s%N) - start) / 1000000)) ms after the host was killed"
e2e_wait_visible '^\.:: Brakmoor ::\.$' "$client_title" || fail "client: the title is not back"

# Five seconds later the banner is gone and the title takes the menus again.
for _ in $(seq 100); do
  [ -z "$(e2e_visible_titled "Network Error")" ] && break
  sleep 0.1
done
[ -z "$(e2e_visible_titled "Network Error")" ] || fail "client: the banner stayed"
xdotool windowfocus --sync "$client_title"
e2e_key_opens alt+g || fail "client: the title's menu does not open after the banner"
xdotool key q
GAME_PID=$client_pid
e2e_wait_exit 50
[ "$E2E_EXIT" = 0 ] || fail "client: Quit ended with $E2E_EXIT"
echo "PASS"
