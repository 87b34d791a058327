#!/usr/bin/env bash
# The title, the game and the dialogs a player opens over them, on the desktops players run: a
# tiling X window manager (i3, its own keys on the logo key), another X window manager (IceWM),
# and natively on Wayland (sway on its headless back end, run as an unprivileged user), at a
# screen scale of 1, 1.25 (X), 1.5 or 2 (Wayland). Each dialog must be shown above the full-screen
# window (its area of the screen changes), close by its own button or key, and leave the title
# answering its keys; the title and the game window cover the whole screen.
#
# On Wayland the mouse player's ship must also follow the mouse across the whole screen, though a
# program cannot move the pointer back from an edge there.
#
# Usage: desktops.sh <i3|icewm|sway> <scale> <binary> <arcade.dat> [move_pointer tool]
set -uo pipefail
desktop=$1
scale=$2
binary=$3
data=$4
mover=${5:-}
. "$(dirname "$0")/lib.sh"
W=1024
H=768
shots="$E2E_WORK/shots"
mkdir -p "$shots"

# ---- X: a private X server and a window manager ----------------------------------------------
x_start() {
  e2e_start_x "${W}x${H}"
  mkdir -p "$E2E_WORK/wm-config"
  local name
  case $desktop in
  i3)
    printf 'set $mod Mod4\nfont pango:monospace 8\nbindsym $mod+Shift+q kill\n' >"$E2E_WORK/i3.conf"
    i3 -c "$E2E_WORK/i3.conf" >"$E2E_WORK/wm.log" 2>&1 &
    name=i3
    ;;
  icewm)
    HOME="$E2E_WORK/wm-config" icewm >"$E2E_WORK/wm.log" 2>&1 &
    name=IceWM
    ;;
  esac
  E2E_PIDS+=($!)
  e2e_wait_wm "$name" || fail "$desktop did not start ($(tail -5 "$E2E_WORK/wm.log"))"
}

# ---- Wayland: sway headless as a user of its own ---------------------------------------------
user=""
session() {
  session=(XDG_RUNTIME_DIR="$run" HOME="$run" SWAYSOCK="$SWAYSOCK")
  [ -n "$WAYLAND_DISPLAY" ] && session+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
}
# Both replace the shell they run in, so that a command started in the background is the process
# whose id the clean-up kills: call them with & or in ( ).
as_user() { # command...: as the compositor's user, in its session (sway and the game)
  session
  if [ -n "$user" ]; then
    exec setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups env "${session[@]}" "$@"
  fi
  exec env "${session[@]}" "$@"
}
in_session_bg() { # command...: a tool that stays for the scenario
  session
  exec env "${session[@]}" "$@"
}
in_session() { # command...: a tool that drives or reads the session (it may need /tmp)
  session
  env "${session[@]}" "$@"
}

sway_start() {
  run="$E2E_WORK/run"
  mkdir -m 700 "$run"
  WAYLAND_DISPLAY=""
  SWAYSOCK="$run/sway-ipc.sock"
  if [ "$(id -u)" = 0 ]; then # sway refuses to run as root
    user=brakmoor-e2e
    id "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
      fail "cannot make the user $user"
    chown "$user" "$run"
    chmod 755 "$E2E_WORK"
  fi
  # The output's size in device pixels: the same logical screen at every scale.
  local mode
  mode=$(awk -v w="$W" -v h="$H" -v s="$scale" 'BEGIN { printf "%dx%d", w * s, h * s }')
  cat >"$run/sway.conf" <<CONF
output HEADLESS-1 resolution $mode scale $scale
xwayland disable
focus_follows_mouse no
CONF
  unset DISPLAY
  runuser_env=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  as_user "${runuser_env[@]}" sway -c "$run/sway.conf" >"$E2E_WORK/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do
    WAYLAND_DISPLAY=$(cd "$run" && ls wayland-* 2>/dev/null | grep -v lock | head -1)
    [ -n "$WAYLAND_DISPLAY" ] && [ -S "$SWAYSOCK" ] && in_session swaymsg -t get_outputs >/dev/null 2>&1 &&
      break
    sleep 0.1
  done
  [ -S "$SWAYSOCK" ] || fail "sway did not start ($(tail -5 "$E2E_WORK/wm.log"))"
  export WAYLAND_DISPLAY SWAYSOCK
  # A keyboard attached before the game starts, for as long as the scenario runs: the game's
  # Wayland connection takes keys only from a seat that had a keyboard when it came up.
  in_session_bg wtype -s 100000000 -k F24 &
  E2E_PIDS+=($!)
  sleep 0.5
}

# ---- one set of verbs for both ------------------------------------------------------------------
start_desktop() { if [ "$desktop" = sway ]; then sway_start; else x_start; fi; }

launch() { # game folder
  if [ "$desktop" = sway ]; then
    chmod -R a+rX "$1"
    (cd "$1" && as_user ./brakmoor) >"$E2E_WORK/game.log" 2>&1 &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
  else
    [ "$scale" = 1 ] || export QT_SCALE_FACTOR="$scale"
    e2e_launch "$1"
  fi
}

# Gives the window of that caption the keyboard, as the player's click on it does.
focus() { # caption
  if [ "$desktop" = sway ]; then
    in_session swaymsg "[title=\"^$1\$\"] focus" >/dev/null
  else
    local w
    w=$(e2e_visible_titled "$1" | tail -1)
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
  fi
  sleep 0.2
}

key() { # xdotool's names: alt+g, Escape, space, Return, Tab, p; focus:<caption, _ for blanks>
  case $1 in
  focus:*)
    local caption=${1#focus:}
    caption=${caption//_/ }
    window_rect "$caption" >/dev/null
    focus "$caption"
    return
    ;;
  esac
  if [ "$desktop" = sway ]; then
    case $1 in
    alt+*) in_session wtype -M alt -k "${1#alt+}" -m alt ;;
    *) in_session wtype -k "$1" ;;
    esac
  else
    xdotool key "$1"
  fi
  sleep 0.2
}

# Sway's shown windows, one a line: their name, a tab, "x y w h" in logical pixels.
sway_windows() {
  in_session swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        if c.get("pid") and c.get("visible"):
            r = c["rect"]
            print("%s\t%d %d %d %d" % (c.get("name") or "", r["x"], r["y"], r["width"], r["height"]))
        walk(c)
walk(json.load(sys.stdin))'
}

# Waits for a shown window of that exact caption; prints "x y w h" in logical pixels.
window_rect() { # caption
  local w line
  for _ in $(seq 100); do
    if [ "$desktop" = sway ]; then
      line=$(sway_windows | awk -F '\t' -v c="$1" '$1 == c { print $2; exit }')
      [ -n "$line" ] && { echo "$line"; return 0; }
    else
      w=$(e2e_visible_titled "$1" | tail -1)
      if [ -n "$w" ]; then
        xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
          /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}

gone() { # caption
  for _ in $(seq 100); do
    if [ "$desktop" = sway ]; then
      sway_windows | awk -F '\t' -v c="$1" '$1 == c { found = 1 } END { exit !found }' || return 0
    else
      [ -z "$(e2e_visible_titled "$1")" ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

# A picture of the whole screen in logical pixels.
shot() {
  if [ "$desktop" = sway ]; then
    in_session grim -s 1 - >"$shots/$1.png" 2>/dev/null
  else
    import -window root "$shots/$1.png"
  fi
}

# How many pixels of the area differ between two pictures.
changed() { # a b "x y w h"
  local x y w h
  read -r x y w h <<<"$3"
  convert "$shots/$1.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.crop.png"
  convert "$shots/$2.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$2.crop.png"
  compare -metric AE -fuzz 8% "$shots/$1.crop.png" "$shots/$2.crop.png" null: 2>&1 | cut -d' ' -f1
}

# The whole screen is the window of that caption.
covers_screen() { # caption, what it is
  local rect=""
  for _ in $(seq 20); do
    rect=$(window_rect "$1")
    [ "$rect" = "0 0 $W $H" ] && return 0
    sleep 0.1
  done
  fail "$2 does not cover the screen: it stands at $rect (left top width height)"
}

n=0
# Opens a dialog with the keys given, checks it is shown over the full-screen window, closes it
# with its own keys and checks that the title answers again.
dialog() { # caption, "keys that open it", "keys that close it"
  local caption=$1 rect area diff k
  n=$((n + 1))
  shot "before$n"
  for k in $2; do key "$k"; done
  rect=$(window_rect "$caption") || fail "\"$caption\" did not open"
  sleep 0.7 # drawn and placed
  rect=$(window_rect "$caption")
  shot "open$n"
  read -r _ _ rw rh <<<"$rect"
  area=$((rw * rh))
  diff=$(changed "before$n" "open$n" "$rect")
  [ "${diff%.*}" -gt $((area / 5)) ] ||
    fail "\"$caption\" is not shown: only $diff of its $area pixels changed (at $rect)"
  # Sway gives a window opened over a full-screen one no keyboard by itself: the player clicks it.
  [ "$desktop" = sway ] && focus "$caption"
  for k in $3; do key "$k"; done
  gone "$caption" || fail "\"$caption\" did not close with its own keys ($3)"
  echo "\"$caption\": shown over the full-screen window at $rect, closed by its own keys"
}

title_answers() { # when
  n=$((n + 1))
  shot "menu-before$n"
  key alt+g
  sleep 0.5
  shot "menu-open$n"
  local diff
  diff=$(changed "menu-before$n" "menu-open$n" "0 0 320 200")
  key Escape
  key Escape
  [ "${diff%.*}" -gt 500 ] || fail "the title takes no keys $1 (its menu did not open)"
}

start_desktop
dir=$(e2e_install "$binary" "$data")
launch "$dir"
covers_screen '.:: Brakmoor ::.' "the title"
sleep 1
title_answers "at the start"

dialog 'About the game' "alt+a g" "space"
title_answers "after the about box"
dialog 'Network game' "alt+g n m n" "Escape"
title_answers "after the network dialog"
dialog 'Remote server' "alt+g n m n focus:Network_game alt+j" "Tab Tab space"
title_answers "after the address dialog"

# A mouse attached for the rest of the scenario; its pointer to the bottom right corner, far from
# the ship's place at the top left and out of its way.
mouse() { # dx dy steps ms: and waits until the steps are done
  echo "$*" >&7
  sleep "$(awk -v n="$3" -v ms="$4" 'BEGIN { print n * ms / 1000 + 0.5 }')"
}
if [ "$desktop" = sway ] && [ -n "$mover" ]; then
  mkfifo "$E2E_WORK/mouse"
  in_session_bg "$mover" <"$E2E_WORK/mouse" &
  E2E_PIDS+=($!)
  exec 7>"$E2E_WORK/mouse"
  mouse 3000 3000 1 5
fi

# The game window, and the pause message over it.
key alt+g
key n
key s
sleep 1
covers_screen '.:: Brakmoor ::.' "the game window"
dialog 'Brakmoor' "p" "Return"

# The mouse sweeps right, then left, each time farther than the screen is wide: the ship follows to
# each edge. Where the pointer stopped at the screen's edge, the ship stopped short of it.
if [ "$desktop" = sway ] && [ -n "$mover" ]; then
  focus '.:: Brakmoor ::.'
  mouse 30 0 60 15
  shot mouse-right
  mouse -30 0 60 15
  shot mouse-left
  # Where the two pictures differ in the ship's band: from the ship at the left to the ship at
  # the right.
  convert "$shots/mouse-right.png" -crop "${W}x70+0+0" +repage "$shots/r.png"
  convert "$shots/mouse-left.png" -crop "${W}x70+0+0" +repage "$shots/l.png"
  compare -fuzz 8% "$shots/r.png" "$shots/l.png" -compose src -highlight-color white \
    -lowlight-color black "$shots/rl.png" 2>/dev/null
  spread=$(convert "$shots/rl.png" -trim -format '%w %X' info: | tr -d '+')
  read -r sw sx <<<"$spread"
  [ "${sx:-999}" -le 40 ] && [ $((sx + sw)) -ge $((W - 40)) ] ||
    fail "the mouse did not take the ship from edge to edge: it moved over $sw px from $sx"
  echo "the mouse takes the ship from the left edge ($sx) to the right edge ($((sx + sw)))"
fi
key Escape
sleep 1
covers_screen '.:: Brakmoor ::.' "the title after the game"
title_answers "after the game"
echo "PASS ($desktop, scale $scale)"
