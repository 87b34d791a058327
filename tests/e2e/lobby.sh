#!/usr/bin/env bash
# The lobby under a real X server against the test IRC server on 127.0.0.1:6667: the title's lobby
# button opens the login, "&Chat !" opens the lobby, a second client says a line, and a
# screenshot of the lobby shows that line in the chat view and the client's nick in the list
# (read back by OCR). A line typed in the game reaches the other client; the typed nick is kept
# in the settings; "Stop!" hands control back to the title.
set -uo pipefail
binary=$1
data=$2
peer_script=$3
port=${4:-6667}
. "$(dirname "$0")/lib.sh"

command -v tesseract >/dev/null || fail "'tesseract' not found: install tesseract-ocr"
command -v python3 >/dev/null || fail "'python3' not found"
export XDG_CONFIG_HOME="$E2E_WORK/config" # the settings store of this run only

e2e_start_x 1280x1024
dir=$(e2e_install "$binary" "$data")
e2e_launch "$dir"
title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
[ -n "$title" ] || fail "no title window"

# Waits for a visible window with exactly this title; prints its id.

# The lobby button lies at 4920, 4440 twips in the title's client area, below the menu bar.
open_login() {
  xdotool mousemove --window "$title" 516 332 click 1
  e2e_wait_titled "Tarnwick Chat Login" 200
}
login=$(open_login) || fail "the lobby button opened no login window"

# Nicks of letters that OCR does not confuse with digits or each other.
letters() { tr -dc 'abcdefghkmnprstuvwxyz' </dev/urandom | head -c 6; }
nick=plr$(letters)
peer=peer$(letters)
python3 "$peer_script" "$port" "$peer" "$nick" "Hello from the peer" "Hi from the game" \
  >"$E2E_WORK/peer.log" 2>&1 &
peer_pid=$!
E2E_PIDS+=("$peer_pid")

xdotool windowfocus --sync "$login"
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "$nick"
xdotool key alt+c
e2e_wait_gone "Tarnwick Chat Login" 200 || fail "the login stayed open"
lobby=$(e2e_wait_titled "Tarnwick Meeting Point" 200) || fail "no lobby window"

# Wait until the peer has said its line (it does once the game is in the room).
for _ in $(seq 240); do
  grep -q "^SAID" "$E2E_WORK/peer.log" 2>/dev/null && break
  kill -0 "$peer_pid" 2>/dev/null || break
  sleep 0.25
done
grep -q "^SAID" "$E2E_WORK/peer.log" || fail "the peer said nothing: $(cat "$E2E_WORK/peer.log")"

# Reads a part of the lobby window (pixels: x y w h) by OCR, spaces removed.
read_lobby() {
  import -window "$lobby" "$E2E_WORK/lobby.png"
  convert "$E2E_WORK/lobby.png" -crop "$3x$4+$1+$2" +repage -resize 300% -negate \
    -threshold 60% "$E2E_WORK/part.png"
  tesseract "$E2E_WORK/part.png" - --psm 6 2>/dev/null | tr -d ' '
}
chat="" list=""
for _ in $(seq 20); do
  chat=$(read_lobby 8 48 633 433)   # txtChat
  list=$(read_lobby 656 48 105 433) # lstNicks
  case "$chat" in *"<$peer>Hellofromthepeer"*) case "$list" in *"$peer"*) break ;; esac ;; esac
  sleep 0.5
done
echo "chat view: $chat"
echo "nick list: $list"
case "$chat" in *"<$peer>Hellofromthepeer"*) ;; *) fail "the chat view does not show the peer's line" ;; esac
case "$list" in *"$peer"*) ;; *) fail "the nick list does not show the peer" ;; esac
cp "$E2E_WORK/lobby.png" "${E2E_SCREENSHOT:-/dev/null}" 2>/dev/null

# A line typed in the game reaches the peer; it then leaves.
xdotool windowfocus --sync "$lobby"
xdotool type --delay 20 "Hi from the game"
xdotool key Return
for _ in $(seq 120); do
  kill -0 "$peer_pid" 2>/dev/null || break
  sleep 0.25
done
wait "$peer_pid" || fail "the peer did not get the game's line: $(tail -5 "$E2E_WORK/peer.log")"

grep -q "^PlayerName=$nick" "$XDG_CONFIG_HOME"/Brakmoor/*.ini ||
  fail "the typed nick was not saved: $(cat "$XDG_CONFIG_HOME"/Brakmoor/*.ini 2>&1)"

# "Stop!" (at 10440, 240 twips) closes the lobby; the title answers its lobby button again.
xdotool mousemove --window "$lobby" 728 28 click 1
e2e_wait_gone "Tarnwick Meeting Point" 200 || fail "Stop! did not close the lobby"
login=$(open_login) || fail "the title did not take the lobby button after Stop!"
echo "PASS"
