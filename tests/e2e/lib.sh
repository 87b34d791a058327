# Helpers for end-to-end scenarios: a private X server, the game in a temporary folder, and
# xdotool to drive it. Source this file; call e2e_start_x first.

E2E_WORK=$(mktemp -d)
E2E_PIDS=()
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

# Starts the game in the background; sets GAME_PID.
e2e_launch() {
  (cd "$1" && exec ./brakmoor) >"$E2E_WORK/game.log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# Waits for a visible window whose name matches the regex; prints its id.
e2e_window() {
  timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}

e2e_visible_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# Visible windows whose title is exactly the given text, as the window manager reads it. Some
# windows (tool windows) are not found by xdotool's own --name search.
e2e_visible_titled() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w"
  done
}

e2e_window_count() {
  xdotool search --onlyvisible --name '' 2>/dev/null | wc -l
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
  for _ in $(seq 50); do
    game=$(e2e_visible_windows '^\.:: Brakmoor ::\.$')
    if [ -n "$game" ] && [ "$game" != "$title" ] && [ "$(echo "$game" | wc -l)" = 1 ]; then
      echo "$game"
      return 0
    fi
    sleep 0.1
  done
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
