#!/usr/bin/env bash
# A corrupt or missing arcade.dat: the message box says so, no game window is shown, and the
# program ends once OK is pressed.
set -uo pipefail
binary=$1
. "$(dirname "$0")/lib.sh"

e2e_start_x 1024x768
printf 'MXGAMEX\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$E2E_WORK/corrupt.dat"
for case in corrupt missing; do
  if [ $case = corrupt ]; then
    dir=$(e2e_install "$binary" "$E2E_WORK/corrupt.dat")
  else
    dir=$(e2e_install "$binary" "")
  fi
  e2e_launch "$dir"
  box=$(e2e_window '^Brakmoor$') || true
  [ -n "$box" ] || fail "$case: no message box"
  [ -z "$(e2e_visible_windows '^\.:: Brakmoor ::\.$')" ] || fail "$case: a window was shown"
  xdotool windowfocus --sync "$box"
  xdotool key ctrl+c
  sleep 0.3
  text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  echo "$text" | grep -q '^Corrupt game file!' || fail "$case: box says: $text"
  xdotool key Return
  e2e_wait_exit 50
  code=$E2E_EXIT
  [ "$code" != running ] || fail "$case: still running after OK"
  [ "$code" = 1 ] || fail "$case: ended with $code"
done
echo "PASS"
