#!/usr/bin/env bash
# The program against a scripted peer (link_peer.py) that speaks the game link from its own reading
# of the protocol, not a second copy of the program: a fault both copies would share shows here.
#
# link_peer.sh joins <brakmoor> <arcade.dat> <link_peer.py>
#   The peer hosts; the program joins from its menus. Input before START sends nothing; the peer
#   starts level 1, announces 500 enemies, changes to level 2 and announces more: the program
#   shows them. It places, kills and fires the other ship, which the screen shows; the program's
#   own ship still answers the keys and the mouse with the right lines.
# link_peer.sh hosts <brakmoor> <levelc> <link_peer.lvl> <link_peer.py>
#   The program creates the game from its menus; the peer joins. The bytes up to START are the
#   level's start list; the enemy announcements have their exact form; every key step, mouse
#   motion and shot of the program's ship gives the lines the peer's action table says.
set -uo pipefail
mode=$1
binary=$2
. "$(dirname "$0")/lib.sh"

# --- The peer: a co-process that takes one command a line and answers each with one line. ---

start_peer() {
  coproc PEER { exec python3 -u "$peer_py" "$1" --screen 1024x768 2>"$E2E_WORK/peer.log"; }
  E2E_PIDS+=("$PEER_PID")
  exec {PEER_IN}>&"${PEER[1]}" {PEER_OUT}<&"${PEER[0]}"
  local reply
  IFS= read -r -t 30 reply <&"$PEER_OUT" && [ "$reply" = "ok ready" ] ||
    PEER_FAILED=1 peer_fail "the peer did not start: $reply"
}

# What the peer recorded (every line the program sent), then the failure.
peer_fail() {
  local reply
  if [ -z "${PEER_FAILED:-}" ]; then
    echo record >&"$PEER_IN" && IFS= read -r -t 30 reply <&"$PEER_OUT"
  fi
  if [ -s "$E2E_WORK/peer.log" ]; then
    echo "--- what the peer recorded:"
    cat "$E2E_WORK/peer.log"
  fi
  fail "$@"
}

# Gives the peer a command and waits for its answer.
peer() {
  local reply=""
  echo "$*" >&"$PEER_IN"
  IFS= read -r -t 600 reply <&"$PEER_OUT" ||
    PEER_FAILED=1 peer_fail "the peer gave no answer to '$*'"
  echo "peer $1: ${reply#ok }"
  [ "${reply%% *}" = ok ] || PEER_FAILED=1 peer_fail "the peer: ${reply#FAIL }"
}

# --- Driving the program's menus and reading its screen. ---

# Opens Game > New > Multi-player game > Play network game on the title; prints the dialog's id.
open_network_dialog() {
  xdotool windowfocus --sync "$1"
  e2e_key_opens alt+g || { echo "Alt+G opened no menu" >&2; return 1; }
  e2e_key_opens n || { echo "N opened no submenu" >&2; return 1; }
  e2e_key_opens m || { echo "M opened no submenu" >&2; return 1; }
  xdotool key n
  e2e_wait_titled "Network game" || { echo "the network game dialog did not open" >&2; return 1; }
}

shoot() {
  import -window root "$E2E_WORK/$1.png"
}

# Takes the reference: the screen once it stands still (the tick does not run yet).
shoot_settled() {
  shoot reference
  for _ in $(seq 60); do
    sleep 0.5
    shoot settled
    [ "$(compare -metric AE "$E2E_WORK/reference.png" "$E2E_WORK/settled.png" null: 2>&1)" = 0 ] &&
      return 0
    mv "$E2E_WORK/settled.png" "$E2E_WORK/reference.png"
  done
  fail "the screen did not settle"
}

# Pixels of a screenshot unlike the reference in a rectangle: shot x y w h (pixels).
unlike() {
  local crop="$4x$5+$2+$3"
  convert "$E2E_WORK/$1.png" -crop "$crop" +repage "$E2E_WORK/a.png"
  convert "$E2E_WORK/reference.png" -crop "$crop" +repage "$E2E_WORK/b.png"
  compare -metric AE -fuzz 12% "$E2E_WORK/a.png" "$E2E_WORK/b.png" null: 2>&1 | cut -d' ' -f1 |
    cut -d. -f1
}

# Per 8-pixel column band of the lower screen (y 240 to 760), 1 where the screenshot differs from
# the reference over a sizeable part of the band (an enemy), 0 elsewhere.
enemy_bands() {
  compare -fuzz 15% "$E2E_WORK/$1.png" "$E2E_WORK/reference.png" -compose src \
    -highlight-color white -lowlight-color black "$E2E_WORK/diff.png" 2>/dev/null
  convert "$E2E_WORK/diff.png" -crop 1024x520+0+240 +repage -colorspace gray \
    -scale 128x1! -depth 8 txt:- | awk -F'[(,)]' 'NR > 1 { print ($3 > 6 ? 1 : 0) }' | tr -d '\n'
}

# How many bands of a band string from band $2 to $3 hold an enemy.
bands_in() {
  local n=0
  for i in $(seq "$2" "$3"); do
    [ "${1:$i:1}" = 1 ] && n=$((n + 1))
  done
  echo "$n"
}

# Screenshots until enemies show in at least 5 bands from $2 to $3 and in none from $4 to $5 (a
# range with $4 > $5 checks nothing there); $1 names the shots.
wait_enemies() {
  local bands=""
  for i in $(seq 40); do
    shoot "$1$i"
    bands=$(enemy_bands "$1$i")
    if [ "$(bands_in "$bands" "$2" "$3")" -ge 5 ] && [ "$(bands_in "$bands" "$4" "$5")" = 0 ]; then
      echo "$1: enemies in the bands of 8 px: $bands"
      return 0
    fi
    sleep 0.5
  done
  echo "$1: the last bands of 8 px: $bands"
  return 1
}

# Screenshots until each 60-pixel square named differs from the reference ("+x,y": a ship stands
# there now) or is like it ("=x,y"); $1 names the shots.
wait_squares() {
  local name=$1 i point x y n report
  shift
  for i in $(seq 60); do
    shoot "$name$i"
    report="" ok=1
    for point in "$@"; do
      IFS=, read -r x y <<<"${point:1}"
      n=$(unlike "$name$i" "$x" "$y" 60 60)
      report+=" ($x, $y): $n pixels changed;"
      case $point in
      +*) [ "$n" -gt 1200 ] || ok=0 ;;
      =*) [ "$n" -lt 150 ] || ok=0 ;;
      esac
    done
    [ "$ok" = 1 ] && break
    sleep 0.3
  done
  echo "$name:$report"
  [ "$ok" = 1 ]
}

# The network error banner shows when the peer leaves, and the title comes back; Quit ends the
# program cleanly.
leave_and_quit() {
  peer close
  e2e_wait_titled "Network Error" 300 >/dev/null || fail "no network error banner after the peer left"
  e2e_wait_visible '^\.:: Brakmoor ::\.$' "$title" || fail "the title is not back"
  for _ in $(seq 150); do
    [ -z "$(e2e_visible_titled "Network Error")" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || fail "the title's menu does not open after the banner"
  xdotool key q
  e2e_wait_exit 100
  [ "$E2E_EXIT" = 0 ] || fail "Quit ended the program with $E2E_EXIT"
}

# The program's own ship under every input of the peer's action table.
steer_own_ship() {
  peer mouse_home "$game"
  for action in key_right key_down key_left key_up mouse_move space mouse_back click; do
    peer act "$action" "$game"
  done
}

e2e_start_x 1024x768

case $mode in
joins)
  data=$3
  peer_py=$4
  dir=$(e2e_install "$binary" "$data")
  start_peer host
  e2e_launch "$dir"
  title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
  [ -n "$title" ] || fail "no title window"
  dialog=$(open_network_dialog "$title") || fail "no network dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key alt+j
  connect=$(e2e_wait_titled "Remote server") || fail "no address dialog"
  xdotool mousemove --window "$connect" 192 25 click 1 # the address box
  xdotool type --delay 20 "127.0.0.1"
  xdotool mousemove --window "$connect" 60 76 click 1 # Connect
  peer link
  game=$(e2e_wait_game_window "$title") || fail "no game window"

  # Waiting for START: both ships at the top, no enemy: the reference for every later screen.
  # Keys, a motion and a click now move and fire nothing, so nothing goes on the link.
  shoot_settled
  xdotool windowfocus --sync "$game"
  xdotool keydown Right keydown space
  sleep 0.5
  xdotool keyup Right keyup space mousemove 600 400 click 1
  peer silent 2

  # Level 1: its start list, START and 500 enemies in the left columns (x 30 to 270 px).
  peer begin_level 1
  peer stream 500 20 450 4050
  wait_enemies level1- 3 42 50 127 || peer_fail "level 1's enemies are not shown"
  peer stream_wait
  peer send SETLEVEL 2
  e2e_wait_titled Brakmoor 300 >/dev/null || peer_fail "no level-up banner after SETLEVEL 2"
  for _ in $(seq 600); do
    [ -z "$(e2e_visible_titled Brakmoor)" ] && break
    sleep 0.1
  done
  [ -z "$(e2e_visible_titled Brakmoor)" ] || peer_fail "the level-2 banner stayed"
  echo "the level-2 banner came and went"

  # Level 2, after 500 enemies in the game: more enemies, now in the middle columns (400 to
  # 600 px); none is left in those of level 1.
  peer begin_level 2
  peer stream 400 100 6000 9000
  wait_enemies level2- 50 84 3 45 || peer_fail "level 2's enemies are not shown"

  # The other ship goes where FRIEND puts it (900, 100 px), from its place at a quarter of the
  # width (256 px), which the reference shows.
  peer send FRIEND 13500 1500
  wait_squares friend +900,100 +256,0 || peer_fail "the other ship is not where FRIEND put it"
  # DIED: it explodes, and comes back down to the top (200 twips) where it was.
  peer send DIED
  wait_squares died +900,13 =900,110 || peer_fail "the other ship did not come back after DIED"
  # PL_LSR moves it and fires from there: a laser flies down below it (x 980 px).
  peer send PL_LSR 14250 1500
  wait_squares moved +950,100 =900,13 || peer_fail "the other ship is not where PL_LSR put it"
  laser=0
  for i in $(seq 20); do
    peer send PL_LSR 14250 1500
    shoot "laser$i"
    laser=$(unlike "laser$i" 975 180 12 580)
    [ "$laser" -gt 40 ] && break
  done
  echo "below the other ship $laser pixels changed"
  [ "$laser" -gt 40 ] || peer_fail "no laser below the other ship after PL_LSR"

  # The program's own ship still answers while the enemies keep coming.
  steer_own_ship
  peer stream_wait
  peer check FRIEND PL_LSR DIED
  leave_and_quit
  ;;
hosts)
  levelc=$3
  level=$4
  peer_py=$5
  "$levelc" build --werror "$E2E_WORK/arcade.dat" "$level" || fail "the test level does not build"
  dir=$(e2e_install "$binary" "$E2E_WORK/arcade.dat")
  start_peer client
  e2e_launch "$dir"
  title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
  [ -n "$title" ] || fail "no title window"
  dialog=$(open_network_dialog "$title") || fail "no network dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key alt+c
  game=$(e2e_wait_game_window "$title") || fail "no game window"
  peer link
  peer hold_spawn_at 2
  peer expect_start
  peer expect_creates 2
  steer_own_ship
  peer expect_creates 2 exactly
  peer check FRIEND PL_LSR DIED CREATE SETVAR START
  leave_and_quit
  ;;
*)
  fail "unknown scenario $mode"
  ;;
esac
echo "PASS"
