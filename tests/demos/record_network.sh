#!/usr/bin/env bash
# Records both sides of a network game played by two copies of the real program, each on an X
# server of its own, over 127.0.0.1: how network-host.bmdemo and network-client.bmdemo were made.
# The host creates the game from the menus, the client joins by address, both steer and fire for
# a while, then Esc on the host ends the game and the client's link fails. Not a test: it writes
# the two demos into the folder given.
# Usage: record_network.sh <brakmoor> <levelc> <campaign.lvl> <folder>
set -uo pipefail
binary=$1
levelc=$2
level_source=$3
out=$4
. "$(dirname "$0")/../e2e/lib.sh"

"$levelc" build --werror "$E2E_WORK/arcade.dat" "$level_source" || fail "the campaign does not build"
export XDG_DATA_HOME="$E2E_WORK/data"
e2e_start_x 1024x768
host_display=$DISPLAY
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_WORK/display2" >/dev/null 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 100); do
  [ -s "$E2E_WORK/display2" ] && break
  sleep 0.05
done
client_display=":$(head -1 "$E2E_WORK/display2")"
host_dir=$(e2e_install "$binary" "$E2E_WORK/arcade.dat")
client_dir=$(e2e_install "$binary" "$E2E_WORK/arcade.dat")

# Game > New > Multi-player game > Play network game, on the title of the program just launched.
network_dialog() {
  local title
  title=$(e2e_window '^\.:: Brakmoor ::\.$') || fail "no title"
  xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || fail "Alt+G opened no menu"
  e2e_key_opens n || fail "N opened no submenu"
  e2e_key_opens m || fail "M opened no submenu"
  xdotool key n
  e2e_wait_titled "Network game" >/dev/null || fail "no network game dialog"
  xdotool windowfocus --sync "$(e2e_visible_titled "Network game")"
  echo "$title"
}

export DISPLAY=$host_display
e2e_launch "$host_dir" --record "$E2E_WORK/host.bmdemo"
host_pid=$GAME_PID
host_title=$(network_dialog)
xdotool key alt+c
sleep 1
host_game=$(e2e_visible_windows '^\.:: Brakmoor ::\.$' | grep -vx "$host_title" | head -1)
[ -n "$host_game" ] || fail "host: no game window"

export DISPLAY=$client_display
e2e_launch "$client_dir" --record "$E2E_WORK/client.bmdemo"
client_pid=$GAME_PID
client_title=$(network_dialog)
xdotool key alt+j
connect=$(e2e_wait_titled "Remote server") || fail "client: no address dialog"
xdotool mousemove --window "$connect" 192 25 click 1
xdotool type --delay 20 "127.0.0.1"
xdotool mousemove --window "$connect" 60 76 click 1
sleep 1
client_game=$(e2e_visible_windows '^\.:: Brakmoor ::\.$' | grep -vx "$client_title" | head -1)
[ -n "$client_game" ] || fail "client: no game window"

# Both sweep and fire, the host on the keys, the client on the keys and the mouse.
for i in $(seq 120); do
  DISPLAY=$host_display xdotool windowfocus "$host_game" key --delay 0 \
    "$([ $(((i / 10) % 2)) = 0 ] && echo Right || echo Left)" space
  DISPLAY=$client_display xdotool windowfocus "$client_game" key --delay 0 \
    "$([ $(((i / 7) % 2)) = 0 ] && echo Left || echo Right)" space
  [ $((i % 5)) = 0 ] && DISPLAY=$client_display xdotool mousemove $((200 + i * 5)) 300 click 1
  sleep 0.1
done

export DISPLAY=$host_display
xdotool windowfocus --sync "$host_game"
xdotool key Escape
sleep 2
kill "$host_pid" "$client_pid"
sleep 1
for side in host client; do
  [ -s "$E2E_WORK/$side.bmdemo" ] || fail "$side: no demo"
  cp "$E2E_WORK/$side.bmdemo" "$out/network-$side.bmdemo"
  (cd "$host_dir" && ./brakmoor --verify "$out/network-$side.bmdemo") | tee "$out/network-$side.txt"
done
echo "PASS"
