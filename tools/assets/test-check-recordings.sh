#!/bin/bash
# Makes sure check-recordings.sh passes the real recordings and catches broken ones: each case
# copies assets/sound and assets/music, breaks one file, and expects check-recordings.sh to
# fail naming that file and nothing else.
# The helpers below run only through expect_fail "$@":
# shellcheck disable=SC2317
set -u

here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
. "$here/check-selftest.sh"
checker=$here/check-recordings.sh
copy=$tmp/assets

fresh() {
    rm -rf "$copy"
    mkdir "$copy"
    cp -r "$assets/sound" "$assets/music" "$copy/"
}

expect_pass "the real recordings" "$assets"

# rewrite WAV RATE CHANNELS WIDTH FRAMES [zero]: replace WAV with a PCM WAV of that shape, its
# samples taken from the old file (repeated as needed), or silence.
rewrite() {
    python3 - "$@" <<'EOF'
import sys, wave
path, rate, channels, width, frames = sys.argv[1], *map(int, sys.argv[2:6])
with wave.open(path) as w:
    old = w.readframes(w.getnframes())
size = frames * channels * width
data = bytes(size) if sys.argv[6:] == ["zero"] else (old * (size // len(old) + 1))[:size]
with wave.open(path, "wb") as w:
    w.setnchannels(channels)
    w.setsampwidth(width)
    w.setframerate(rate)
    w.writeframes(data)
EOF
}

# float_wav WAV: the same samples as 32-bit float (WAVE_FORMAT_IEEE_FLOAT), same length
float_wav() {
    python3 - "$1" <<'EOF'
import array, struct, sys, wave
path = sys.argv[1]
with wave.open(path) as w:
    rate, n = w.getframerate(), w.getnframes()
    ints = array.array("h", w.readframes(n))
data = array.array("f", (x / 32768 for x in ints)).tobytes()
fmt = struct.pack("<HHIIHH", 3, 1, rate, rate * 4, 4, 32)
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
    f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)
EOF
}

# strip_info MP3: drop the first MPEG frame, which holds lame's info tag (delay and padding)
strip_info() {
    python3 - "$1" <<'EOF'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
pos = 0
if data[:3] == b"ID3":
    pos = 10 + sum((b & 0x7F) << (7 * (3 - i)) for i, b in enumerate(data[6:10]))
h = int.from_bytes(data[pos:pos + 4], "big")
rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
size = 144000 * rates[(h >> 12) & 15] // 44100 + ((h >> 9) & 1)
assert b"Info" in data[pos:pos + 64] or b"Xing" in data[pos:pos + 64]
open(path, "wb").write(data[:pos] + data[pos + size:])
EOF
}

# exact lengths, format and content of the voice WAVs
expect_fail "a line one frame short" sound/conversation/2-5.wav \
    rewrite sound/conversation/2-5.wav 16000 1 2 17887
expect_fail "a cry one ms long" sound/argh2.wav rewrite sound/argh2.wav 16000 1 2 15840
expect_fail "a stereo WAV" sound/argh3.wav rewrite sound/argh3.wav 16000 2 2 22512
expect_fail "an 8-bit WAV" sound/gotthem.wav rewrite sound/gotthem.wav 16000 1 1 23312
expect_fail "a rate that does not divide into ms" sound/die.wav rewrite sound/die.wav 22050 1 2 48841
expect_fail "a float WAV" sound/shootthem.wav float_wav sound/shootthem.wav
expect_fail "a silent WAV" sound/saveus.wav rewrite sound/saveus.wav 16000 1 2 36240 zero
expect_fail "a missing WAV" sound/conversation/5-5.wav rm sound/conversation/5-5.wav
expect_fail "a radio call of 20 s" sound/calls/1.wav rewrite sound/calls/1.wav 16000 1 2 320000

# MP3s and the playlist
expect_fail "a truncated MP3" music/game2.mp3 truncate -s 700000 music/game2.mp3
expect_fail "a file that is not an MP3" music/game3.mp3 \
    sh -c 'head -c 1000000 /dev/zero | tr "\\0" x >music/game3.mp3'
expect_fail "a title track without lame's info tag" music/m.mp3 strip_info music/m.mp3
expect_fail "a playlist without game3" music/game.m3u \
    sed -i '/game3/d; /Splash/d' music/game.m3u
expect_fail "a playlist out of order" music/game.m3u \
    sh -c 'printf "#EXTM3U\ngame2.mp3\ngame1.mp3\ngame3.mp3\n" >music/game.m3u'
expect_fail "a playlist with a wrong length" music/game.m3u \
    sed -i 's/^#EXTINF:[0-9]*,Bandits/#EXTINF:20,Bandits/' music/game.m3u

exit $failures
