# Helpers for end-to-end scenarios: a private X server, the game in a temporary folder, and
# xdotool to drive it. Source this file; call e2e_start_x first.

E2E_WORK=$(mktemp -d)
E2E_PIDS=()
# The game keeps the player's last games as demos: those of a test run go to its own folder.
export XDG_DATA_HOME="$E2E_WORK/data"
trap 'for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$E2E_WORK"' EXIT

# Says what failed, whether the game still runs and the end of what it printed, then ends the test
# (or the $(...) subshell it runs in: its caller must end too).
fail() {
  # In a $(...) subshell standard output is captured by the caller: say it where it is seen.
  [ "$BASHPID" = "$$" ] || exec >&2
  echo "FAIL: $*"
  if [ -n "${GAME_PID:-}" ]; then
    if kill -0 "$GAME_PID" 2>/dev/null; then
      echo "the game still runs"
    elif [ "$BASHPID" = "$$" ]; then
      wait "$GAME_PID" # only the shell that launched the game can collect its exit code
      echo "the game has ended with $?"
    else
      echo "the game has ended"
    fi
    [ -s "$E2E_WORK/game.log" ] && { echo "its last output:"; tail -20 "$E2E_WORK/game.log"; }
  fi
  exit 1
}

# Starts Xvfb on a free display of the given size and exports DISPLAY.
e2e_start_x() {
  local size=${1:-1280x1024}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$E2E_WORK/display" 2>/dev/null &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do
    [ -s "$E2E_WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$E2E_WORK/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$E2E_WORK/display")"
  unset QT_QPA_PLATFORM
}

# Lays the game out in a folder of its own: e2e_install <binary> <arcade.dat or ''>.
e2e_install() {
  local dir="$E2E_WORK/game$RANDOM"
  mkdir -p "$dir"
  cp "$1" "$dir/brakmoor"
  [ -n "$2" ] && cp "$2" "$dir/arcade.dat"
  echo "$dir"
}

# Starts the game in the background, with any further arguments as its options; sets GAME_PID.
e2e_launch() {
  (cd "$1" && shift && exec ./brakmoor "$@") >"$E2E_WORK/game.log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# Waits for a visible window whose name matches the regex; prints its id.
e2e_window() {
  # Short searches over and over rather than one long wait: a search that meets a window going
  # away can hang, and then the next one finds the window.
  local end=$((SECONDS + ${2:-20})) found
  while :; do
    found=$(timeout 3 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

e2e_visible_windows() {
  timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# Visible windows whose title is exactly the given text, as the window manager reads it. Some
# windows (tool windows) are not found by xdotool's own --name search.
# One listing of the window tree, then a look at the few windows of that title: asking every
# window for its name takes seconds, longer than a banner stays.
e2e_visible_titled() {
  local w
  for w in $(xwininfo -root -tree 2>/dev/null | grep -F " \"$1\": (" | awk '{print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && printf '%d\n' "$w"
  done
}

# Waits until a window of the caption is visible (tries of 0.1 s, 100 unless given); prints its id.
e2e_wait_titled() {
  local w
  for _ in $(seq "${2:-100}"); do
    w=$(e2e_visible_titled "$1" | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until no window of the caption is visible (tries of 0.1 s, 100 unless given).
e2e_wait_gone() {
  for _ in $(seq "${2:-100}"); do
    [ -z "$(e2e_visible_titled "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits until a single game window has replaced the title window $1 (tries of 0.1 s, 100 unless
# given); prints its id.
e2e_wait_game_window() {
  local game=""
  for _ in $(seq "${2:-100}"); do
    game=$(e2e_visible_windows '^\.:: Brakmoor ::\.$')
    if [ -n "$game" ] && [ "$game" != "$1" ] && [ "$(echo "$game" | wc -l)" = 1 ]; then
      echo "$game"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

e2e_window_count() {
  timeout 5 xdotool search --onlyvisible --name '' 2>/dev/null | wc -l
}

# Presses a key and waits until one more window is visible (a menu opening).
e2e_key_opens() {
  local before
  before=$(e2e_window_count)
  xdotool key "$1"
  for _ in $(seq 50); do
    [ "$(e2e_window_count)" -gt "$before" ] && return 0
    sleep 0.1
  done
  return 1
}

# From the title window given, starts a one-player game with Alt+G, N, S and waits until the game
# window is the only one of that caption shown; prints its id. Says on stderr which step failed.
e2e_start_one_player() {
  local title=$1 game=""
  xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || { echo "Alt+G opened no menu" >&2; return 1; }
  e2e_key_opens n || { echo "N opened no submenu" >&2; return 1; }
  xdotool key s
  e2e_wait_game_window "$title" 50 && return 0
  game=$(e2e_visible_windows '^\.:: Brakmoor ::\.$')
  echo "no game window replaced the title (shown: $game)" >&2
  return 1
}

# Waits until the visible windows named by the regex are exactly the given list.
e2e_wait_visible() {
  for _ in $(seq 50); do
    [ "$(e2e_visible_windows "$1" | tr '\n' ' ')" = "$2 " ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits for GAME_PID to end and sets E2E_EXIT to its exit code, or to "running" after the
# timeout. It must run in the shell that launched the game, not in a $(...) subshell: only that
# shell can collect the child's status.
e2e_wait_exit() {
  E2E_EXIT=running
  for _ in $(seq "${1:-100}"); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      E2E_EXIT=$?
      return
    fi
    sleep 0.1
  done
}

# Waits until a window manager manages windows: the root window names it as the window manager
# (a name that begins with the given one) and the manager's own window is there. False after 10 s.
e2e_wait_wm() {
  local check
  for _ in $(seq 100); do
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*$')
    if [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q "\"$1"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Starts openbox on the private X server, with an empty configuration folder of its own so that
# the packaged defaults apply, and waits until it manages windows.
e2e_start_wm() {
  mkdir -p "$E2E_WORK/wm-config"
  XDG_CONFIG_HOME="$E2E_WORK/wm-config" openbox --sm-disable >"$E2E_WORK/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_wm Openbox || fail "the window manager did not start ($(cat "$E2E_WORK/wm.log"))"
}

# The outer frame of a client window as "left top width height" in root pixels: the client's
# place and size widened by the frame the window manager drew (_NET_FRAME_EXTENTS; none without a
# window manager).
e2e_frame() {
  local info x y w h l=0 r=0 t=0 b=0 extents
  info=$(xwininfo -id "$1") || return 1
  x=$(echo "$info" | sed -n 's/^ *Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/^ *Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/^ *Width: *//p')
  h=$(echo "$info" | sed -n 's/^ *Height: *//p')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  [ -n "$extents" ] && read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Whether an atom list property of a window (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS) holds the
# atom.
e2e_has_atom() {
  xprop -id "$1" "$2" 2>/dev/null | sed 's/.*=//' | tr -d ' ' | tr ',' '\n' | grep -qx "$3"
}

# The client windows the window manager stacks, bottom to top.
e2e_stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',' | tr ' ' '\n' |
    while read -r w; do [ -n "$w" ] && printf '%d\n' "$w"; done
}

# Whether window $1 is stacked above window $2 (both managed).
e2e_above() {
  local order a b
  order=$(e2e_stacking)
  a=$(echo "$order" | grep -nx "$1" | cut -d: -f1)
  b=$(echo "$order" | grep -nx "$2" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}
