#!/usr/bin/env bash
# The game's music reaches a real sound server. The game runs from its build folder (music/ and
# sound/ beside it) under a private X server:
# - with no sound server at all, the title shows, a game starts and ends, and Quit ends it;
# - with a PulseAudio null sink on a private socket, the sink's monitor records the title's
#   music (not silent); in a game the title's stream is paused and the game's playlist plays;
#   back at the title its stream plays on;
# - without its music, a ship that flies into the enemies is heard dying.
set -uo pipefail
game_dir=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../support/pulse.sh"

for tool in pulseaudio:pulseaudio pactl:pulseaudio-utils parecord:pulseaudio-utils; do
  command -v "${tool%%:*}" >/dev/null || fail "'${tool%%:*}' not found: install ${tool#*:}"
done
[ -f "$game_dir/music/m.mp3" ] || fail "no music/m.mp3 beside the game in $game_dir"

# Everything the sound server and the game write stays in the work folder; no client may start a
# server of its own.
pulse_private_env "$E2E_WORK"
unset PULSE_SERVER

title_regex='^\.:: Brakmoor ::\.$'

# Waits for the title; prints its window id.
wait_title() {
  local title
  title=$(e2e_window "$title_regex") || true
  [ -n "$title" ] || fail "no title window ($1)"
  echo "$title"
}

# Starts a one-player game from the title and waits for the game window.
start_game() {
  e2e_start_one_player "$1" >/dev/null || fail "no game started ($2)"
}

end_game() {
  xdotool key Escape
  e2e_wait_visible "$title_regex" "$1" || fail "Esc did not bring the title back ($2)"
}

# The peak of a raw recording (16-bit little-endian samples), of 32767.
peak_of() {
  od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}

# Records the null sink for the given seconds; sets PEAK to the recording's peak (of 32767).
record_peak() {
  local file="$E2E_WORK/rec$RANDOM.raw" recorder
  parecord --latency-msec=50 -d e2e.monitor --raw --format=s16le --channels=1 --rate=8000 \
    >"$file" &
  recorder=$!
  E2E_PIDS+=("$recorder")
  sleep "$1"
  kill "$recorder"
  wait "$recorder" 2>/dev/null
  # The first recording after the server starts misses its first second or two.
  [ "$(stat -c %s "$file")" -ge 8000 ] || fail "the recording holds under half a second"
  PEAK=$(peak_of "$file")
}

# The sound server's playback streams that are not paused (corked), by number.
playing_streams() {
  pactl list sink-inputs | awk '$1 == "Sink" && $2 == "Input" { n = substr($3, 2) }
    $1 == "Corked:" && $2 == "no" { print n }'
}

quit_from_title() {
  xdotool windowfocus --sync "$1"
  e2e_key_opens alt+g || fail "Alt+G opened no menu ($2)"
  xdotool key q
  local code
  e2e_wait_exit 50
  code=$E2E_EXIT
  [ "$code" = 0 ] || fail "Quit ended with $code ($2)"
}

e2e_start_x 1024x768

# 1. No sound server: the music plays to nothing and nothing else changes.
e2e_launch "$game_dir"
title=$(wait_title "no sound server") || exit 1
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on its own without a sound server"
start_game "$title" "no sound server"
sleep 1 # the game's playlist loads and plays to nothing
end_game "$title" "no sound server"
quit_from_title "$title" "no sound server"
echo "without a sound server: title, a game and Quit as usual"

# 2. A null sink: what the game plays can be recorded from its monitor.
pulse_start "$E2E_WORK" e2e || fail "no sound server for the null sink"
E2E_PIDS+=("$PULSE_PID")

e2e_launch "$game_dir"
title=$(wait_title "with a null sink") || exit 1
# The title track peaks near -10 dBFS at half volume; silence stays far below -40 dBFS.
record_peak 4
echo "title: peak $PEAK of 32767"
[ "$PEAK" -ge 300 ] || fail "the title is silent on the sound server (peak $PEAK)"
streams=$(playing_streams)
[ "$(echo "$streams" | wc -w)" = 1 ] || fail "expected one playing stream on the title: $streams"
title_stream=$streams

start_game "$title" "with a null sink"
sleep 1.5
playing_streams | grep -qvx "$title_stream" || fail "no game music plays"
playing_streams | grep -qx "$title_stream" && fail "the title music plays on in the game"
record_peak 3
echo "game: peak $PEAK of 32767"
[ "$PEAK" -ge 300 ] || fail "the game is silent on the sound server (peak $PEAK)"

end_game "$title" "with a null sink"
sleep 1
playing_streams | grep -qx "$title_stream" || fail "the title music did not resume"
quit_from_title "$title" "with a null sink"

# 3. A death cry: the game without its music, its ship flown down into the rising enemies of
# level 1, where the first contact destroys or damages it. No shot is fired, so no kill voice
# plays; what the sink hears is a death cry (or, far more rarely, a line that contact with an
# enemy may trigger by chance).
quiet_dir="$E2E_WORK/quiet"
mkdir -p "$quiet_dir"
cp "$game_dir/brakmoor" "$game_dir/arcade.dat" "$quiet_dir/"
cp -r "$game_dir/sound" "$quiet_dir/"
e2e_launch "$quiet_dir"
title=$(wait_title "without music") || exit 1
game=$(e2e_start_one_player "$title") || fail "no game started (without music)"
xdotool windowfocus --sync "$game"
recording="$E2E_WORK/death.raw"
parecord --latency-msec=50 -d e2e.monitor --raw --format=s16le --channels=1 --rate=8000 \
  >"$recording" &
recorder=$!
E2E_PIDS+=("$recorder")
xdotool keydown Down
sleep 2
xdotool keyup Down
PEAK=0
for i in $(seq 60); do
  case $((i % 8)) in
  0) xdotool keyup Left keydown Right ;;
  4) xdotool keyup Right keydown Left ;;
  esac
  sleep 0.5
  PEAK=$(peak_of "$recording")
  [ "$PEAK" -ge 300 ] && break
done
xdotool keyup Left keyup Right
kill "$recorder"
wait "$recorder" 2>/dev/null
echo "without music, after the ship met the enemies: peak $PEAK of 32767"
[ "$PEAK" -ge 300 ] || fail "no death cry reached the sound server (peak $PEAK)"
end_game "$title" "without music"
quit_from_title "$title" "without music"
echo "PASS"
