#!/usr/bin/env bash
# The volumes heard, recorded from a PulseAudio null sink's monitor:
# - the title's music, the game started once at each volume: 100 % and 0 % from the command line,
#   50 % from the player's stored settings. At 50 % the music peaks at about half of its
#   full-volume peak; at 0 % nothing is heard and the music's stream stands still (corked);
# - the sound effects, as the settings window plays one when its slider is stepped with the
#   keyboard: stepped up to 70 % and to 35 %, the second peaks at about half the first; the
#   voices slider stepped down to 0 % plays nothing.
set -uo pipefail
game_dir=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../support/pulse.sh"

[ -f "$game_dir/music/m.mp3" ] || fail "no music/m.mp3 beside the game in $game_dir"
pulse_private_env "$E2E_WORK"
export XDG_CONFIG_HOME="$E2E_WORK/config"
e2e_start_x 1024x768
pulse_start "$E2E_WORK" e2e || fail "no sound server for the null sink"
E2E_PIDS+=("$PULSE_PID")

peak_of() {
  od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}

playing_streams() {
  pactl list sink-inputs | awk '$1 == "Sink" && $2 == "Input" { n = substr($3, 2) }
    $1 == "Corked:" && $2 == "no" { print n }'
}

# Starts the game with the given options and records the first seconds of the title's music from
# the moment its stream is there; prints the peak (of 32767) and the streams playing.
title_peak() {
  local file="$E2E_WORK/rec$RANDOM.raw" recorder title streams
  parecord --latency-msec=50 -d e2e.monitor --raw --format=s16le --channels=1 --rate=8000 \
    >"$file" &
  recorder=$!
  E2E_PIDS+=("$recorder")
  sleep 1 # the recording is under way
  e2e_launch "$game_dir" "$@"
  title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
  [ -n "$title" ] || fail "no title window ($*)"
  for _ in $(seq 50); do
    [ "$(pactl list short sink-inputs | wc -l)" -ge 1 ] && break
    sleep 0.1
  done
  sleep 4
  streams=$(playing_streams | wc -w)
  kill "$recorder"
  wait "$recorder" 2>/dev/null
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null
  sleep 0.5
  echo "$(peak_of "$file") $streams"
}

read -r full full_streams <<<"$(title_peak --volume-music=100)"
mkdir -p "$XDG_CONFIG_HOME/Brakmoor"
printf '[%%General]\nMusicVolume=50\n' >"$XDG_CONFIG_HOME/Brakmoor/Brakmoor.ini"
read -r half half_streams <<<"$(title_peak)"
read -r none none_streams <<<"$(title_peak --volume-music=0)"
echo "the title's music peaks at $full (100 %), $half (50 %), $none (0 %) of 32767;" \
  "streams playing: $full_streams, $half_streams, $none_streams"

[ "$full" -ge 1000 ] || fail "the music at 100 % is hardly heard (peak $full)"
awk -v f="$full" -v h="$half" 'BEGIN { r = h / f; exit !(r > 0.4 && r < 0.6) }' ||
  fail "at 50 % the music peaks at $half, not about half of $full"
[ "$none" -le 30 ] || fail "at 0 % the music is heard (peak $none)"
[ "$full_streams" -ge 1 ] || fail "no stream plays at 100 %"
[ "$none_streams" = 0 ] || fail "at 0 % a stream still plays ($none_streams)"

# Steps a slider of the settings window with a key, the music silent; prints the peak of what the
# step plays (of 32767). slider: the access key of its caption.
step_peak() { # effects volume, voice volume, slider's access key, key
  local file="$E2E_WORK/rec$RANDOM.raw" recorder title settings
  e2e_launch "$game_dir" --volume-music=0 --volume-effects="$1" --volume-voice="$2"
  title=$(e2e_window '^\.:: Brakmoor ::\.$') || true
  [ -n "$title" ] || fail "no title window"
  sleep 1
  xdotool windowfocus --sync "$title"
  e2e_key_opens alt+g || fail "Alt+G opened no menu"
  xdotool key t
  settings=$(e2e_wait_titled "Settings") || fail "no settings window"
  xdotool windowfocus --sync "$settings" key "alt+$3"
  sleep 0.3
  parecord --latency-msec=50 -d e2e.monitor --raw --format=s16le --channels=1 --rate=8000 \
    >"$file" &
  recorder=$!
  E2E_PIDS+=("$recorder")
  sleep 1
  xdotool key "$4"
  sleep 2.5 # the effect lasts 1.7 s
  kill "$recorder"
  wait "$recorder" 2>/dev/null
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null
  sleep 0.5
  peak_of "$file"
}
loud=$(step_peak 60 100 e Page_Up)
soft=$(step_peak 25 100 e Page_Up)
mute=$(step_peak 100 10 v Page_Down)
echo "an effect stepped to 70 % peaks at $loud, to 35 % at $soft; a voice stepped to 0 % at $mute"
[ "$loud" -ge 1000 ] || fail "the effect at 70 % is hardly heard (peak $loud)"
awk -v l="$loud" -v s="$soft" 'BEGIN { r = s / l; exit !(r > 0.4 && r < 0.6) }' ||
  fail "at 35 % the effect peaks at $soft, not about half of $loud at 70 %"
[ "$mute" -le 30 ] || fail "a voice at 0 % is heard (peak $mute)"
echo "PASS"
