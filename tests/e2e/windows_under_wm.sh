#!/usr/bin/env bash
# Every window of the game under a real window manager (openbox), where frames, stacking and
# closing from the frame exist. The title and the game window cover the screen with no frame; each
# dialog stands centred by its outer frame, above the title, with no resizing, minimising or
# maximising, and the dialogs that cannot be moved stay put; closing a dialog from its frame
# (Alt+F4) acts as its own way out and leaves the title usable; the "Network Error" banner stands
# over the title but another program's window can cover it; the pause message stands over the game.
# Needs no server: the lobby's and the news check's hosts do not resolve, and the network game is
# joined at an address that fails at once (the link's port on this machine is never touched).
set -uo pipefail
binary=$1
data=$2
. "$(dirname "$0")/lib.sh"

e2e_start_x 1024x768
e2e_start_wm
dir=$(e2e_install "$binary" "$data")
e2e_launch "$dir"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"


full_screen() { # window, what it is
  for _ in $(seq 50); do
    if [ "$(e2e_frame "$1")" = "0 0 1024 768" ] &&
      e2e_has_atom "$1" _NET_WM_STATE _NET_WM_STATE_FULLSCREEN; then
      return 0
    fi
    sleep 0.1
  done
  fail "$2 is not full screen without a frame: frame $(e2e_frame "$1"); $(xprop -id "$1" _NET_WM_STATE)"
}

# The place of a frame of the given size centred on the screen: Left := W / 2 - Width / 2 in
# twips (15 to a pixel here), back to whole pixels as the game converts them.
centred_at() {
  awk -v w="$1" -v h="$2" 'BEGIN { printf "%d %d", (1024 * 15 / 2 - w * 15 / 2) / 15,
    (768 * 15 / 2 - h * 15 / 2) / 15 }'
}

# Waits until the dialog stands framed and centred by its frame; says where it is otherwise.
centred() { # window, caption
  local frame x y w h
  for _ in $(seq 50); do
    frame=$(e2e_frame "$1")
    read -r x y w h <<<"$frame"
    if xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '= [1-9]' &&
      [ "$x $y" = "$(centred_at "$w" "$h")" ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "\"$2\" is not centred by its frame: frame $frame (left top width height), centred would be $(centred_at "$w" "$h")"
}

# A fixed dialog: framed with a border and a title bar only (the hints the game gives), centred by
# its frame, above the title, neither resizable nor maximisable; movable or not as its description
# says; a minimise is undone at once (it has no task-bar entry to come back from).
check_dialog() { # window, caption, movable (yes/no)
  local w=$1 caption=$2 movable=$3 hints
  centred "$w" "$caption"
  e2e_above "$w" "$title" || fail "\"$caption\" is not above the title: $(e2e_stacking | tr '\n' ' ')"
  e2e_has_atom "$w" _NET_WM_STATE _NET_WM_STATE_ABOVE && fail "\"$caption\" is above every window"
  hints=$(xprop -id "$w" _MOTIF_WM_HINTS | sed 's/.* = //')
  if [ "$movable" = yes ]; then
    [ "$hints" = "0x3, 0x4, 0xa, 0x0, 0x0" ] || fail "\"$caption\" gives the hints $hints"
    e2e_has_atom "$w" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_MOVE ||
      fail "\"$caption\" cannot be moved: $(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS)"
  else
    [ "$hints" = "0x3, 0x0, 0xa, 0x0, 0x0" ] || fail "\"$caption\" gives the hints $hints"
    e2e_has_atom "$w" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_MOVE &&
      fail "the window manager lets \"$caption\" be moved"
  fi
  for action in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
    e2e_has_atom "$w" _NET_WM_ALLOWED_ACTIONS $action && fail "\"$caption\" allows $action"
  done
  # Openbox keeps its minimise button whatever the hints say: the game shows the dialog again.
  xdotool windowminimize "$w"
  sleep 0.5
  for _ in $(seq 50); do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' && break
    sleep 0.1
  done
  xwininfo -id "$w" | grep -q 'Map State: IsViewable' || fail "\"$caption\" stayed minimised"
  centred "$w" "$caption"
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
}

# A dialog that cannot be moved: neither dragging its title bar nor a program's move request
# takes it from its place.
check_stays() { # window, caption
  local x y w h
  read -r x y w h <<<"$(e2e_frame "$1")"
  xdotool mousemove $((x + w / 2)) $((y + 8)) mousedown 1 mousemove $((x + w / 2 + 120)) $((y + 90))
  sleep 0.3
  xdotool mousemove $((x + w / 2 + 150)) $((y + 110)) mouseup 1
  sleep 0.5
  centred "$1" "$2 (after a drag)"
  xdotool windowmove "$1" 20 30
  sleep 0.5
  centred "$1" "$2 (after a move request)"
}

# Alt+F4 on the dialog: it goes, and the title takes the keyboard again.
close_from_frame() { # window, caption
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key alt+F4
  e2e_wait_gone "$2" || fail "Alt+F4 did not close \"$2\""
  title_usable "after Alt+F4 on \"$2\""
}

title_usable() {
  xdotool windowactivate --sync "$title" 2>/dev/null || xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || fail "the title takes no keys $1"
  xdotool key Escape
  sleep 0.3
}

open_network_dialog() {
  xdotool windowactivate --sync "$title" 2>/dev/null || xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || fail "Alt+G opened no menu"
  e2e_key_opens n || fail "N opened no submenu"
  e2e_key_opens m || fail "M opened no submenu"
  xdotool key n
  e2e_wait_titled "Network game" || fail "no network game dialog"
}

full_screen "$title" "the title"

# The about box, closed from its frame, then opened again at its place and left with OK.
xdotool windowactivate --sync "$title" 2>/dev/null
e2e_key_opens alt+a || fail "Alt+A opened no menu"
xdotool key g
about=$(e2e_wait_titled 'About the game') || fail "no about box"
check_dialog "$about" 'About the game' yes
close_from_frame "$about" 'About the game'
e2e_key_opens alt+a || fail "Alt+A opened no menu"
xdotool key g
about=$(e2e_wait_titled 'About the game') || fail "the about box did not open again"
centred "$about" 'About the game (opened again)'
xdotool windowactivate --sync "$about" 2>/dev/null
xdotool key space
e2e_wait_gone 'About the game' || fail "OK did not close the about box"
title_usable "after OK"
echo "about box: centred, framed, closes from its frame"

# The network game dialog cannot be moved; the address dialog can.
network=$(open_network_dialog)
check_dialog "$network" "Network game" no
check_stays "$network" "Network game"
close_from_frame "$network" "Network game"
network=$(open_network_dialog)
xdotool windowactivate --sync "$network" 2>/dev/null
xdotool key alt+j
connect=$(e2e_wait_titled "Remote server") || fail "Join opened no address dialog"
check_dialog "$connect" "Remote server" yes
close_from_frame "$connect" "Remote server"
echo "network dialogs: centred, framed, the first one immovable, both close from their frames"

# The lobby's windows: the login and the lobby itself cannot be moved.
open_login() {
  xdotool mousemove --window "$title" 516 332 click 1
  e2e_wait_titled "Tarnwick Chat Login"
}
login=$(open_login) || fail "the lobby button opened no login window"
check_dialog "$login" "Tarnwick Chat Login" no
check_stays "$login" "Tarnwick Chat Login"
close_from_frame "$login" "Tarnwick Chat Login"
login=$(open_login) || fail "the lobby button opened no login window again"
xdotool windowactivate --sync "$login" 2>/dev/null
xdotool key alt+c
lobby=$(e2e_wait_titled "Tarnwick Meeting Point") || fail "Chat ! opened no lobby"
check_dialog "$lobby" "Tarnwick Meeting Point" no
close_from_frame "$lobby" "Tarnwick Meeting Point"
echo "lobby windows: centred, framed, immovable, close from their frames"

# A network game that fails at once (no route to that address): the banner over the title.
network=$(open_network_dialog)
xdotool windowactivate --sync "$network" 2>/dev/null
xdotool key alt+j
connect=$(e2e_wait_titled "Remote server") || fail "Join opened no address dialog"
xdotool windowactivate --sync "$connect" 2>/dev/null
xdotool key ctrl+a
xdotool type --delay 20 "255.255.255.255"
# Another program's window, ready before the banner's 5 s begin.
xmessage -geometry 300x120+362+324 "another program" 2>/dev/null &
E2E_PIDS+=($!)
other_pid=$!
other=$(e2e_wait_titled xmessage) || fail "xmessage did not open"
xdotool windowactivate --sync "$connect" 2>/dev/null
xdotool key Return
banner=$(e2e_wait_titled "Network Error") || fail "no Network Error banner"
for _ in $(seq 30); do
  e2e_above "$banner" "$title" && break
  sleep 0.1
done
e2e_above "$banner" "$title" || fail "the banner is not above the title: $(e2e_stacking | tr '\n' ' ')"
e2e_has_atom "$banner" _NET_WM_STATE _NET_WM_STATE_ABOVE && fail "the banner is above every window"
owner=$(xprop -id "$banner" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*$')
[ -n "$owner" ] && [ "$((owner))" = "$title" ] ||
  fail "the banner is not transient for the title (WM_TRANSIENT_FOR $owner)"
# Another program's window brought to the front covers the banner.
xdotool windowactivate --sync "$other" 2>/dev/null
for _ in $(seq 30); do
  e2e_above "$other" "$banner" && break
  sleep 0.1
done
e2e_above "$other" "$banner" || fail "another window cannot cover the banner: $(e2e_stacking | tr '\n' ' ')"
kill "$other_pid"
e2e_wait_gone "Network Error" || fail "the banner stayed"
title_usable "after the banner"
echo "banner: above the title, transient for it, covered by another program's window"

# The game window covers the screen with no frame; the pause message stands over it.
game=$(e2e_start_one_player "$title") || fail "could not start a one-player game"
full_screen "$game" "the game window"
xdotool windowactivate --sync "$game" 2>/dev/null || xdotool windowfocus --sync "$game"
before=$(e2e_window_count)
xdotool key p
for _ in $(seq 50); do
  [ "$(e2e_window_count)" -gt "$before" ] && break
  sleep 0.1
done
pause=$(e2e_stacking | tail -1)
[ "$pause" != "$game" ] && xprop -id "$pause" WM_NAME >/dev/null 2>&1 ||
  fail "P showed no message over the game"
e2e_above "$pause" "$game" || fail "the pause message is not above the game window"
xdotool key Return
sleep 0.5
xdotool windowactivate --sync "$game" 2>/dev/null || xdotool windowfocus --sync "$game"
xdotool key Escape
e2e_wait_visible '^\.:: Brakmoor ::\.$' "$title" || fail "Esc did not bring the title back"
full_screen "$title" "the title after a game"
echo "game window: full screen without a frame, the pause message above it"

xdotool windowactivate --sync "$title" 2>/dev/null
e2e_key_opens alt+g || fail "the title takes no keys at the end"
xdotool key q
e2e_wait_exit 50
[ "$E2E_EXIT" = 0 ] || fail "Quit ended with $E2E_EXIT"
echo "PASS"
