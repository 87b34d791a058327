#!/bin/sh
# Makes the game's music in assets/music with chiptune.py (our sequencer; the songs are data in
# it) and lame: m.mp3, the title track, which loops, and the game tracks game1..3.mp3 with
# their playlist game.m3u. 44.1 kHz joint stereo VBR MP3 (lame -V 6, about 110 kbps). lame's
# info tag records its encoder delay and padding, so decoders that read it (FFmpeg, mpg123)
# give back exactly the rendered samples: m.mp3 starts and ends on a bar line.
# Optional argument: the output directory (default assets/music).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../assets/music"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
games="game1 game2 game3"

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "make-music: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
        exit 1
    fi
}
need python3 python3
need lame lame

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# name<TAB>seconds<TAB>title, one line per song
python3 "$here/chiptune.py" --list >"$tmp/songs"

for song in m $games; do
    title=$(awk -F '\t' -v s="$song" '$1 == s { print $3 }' "$tmp/songs")
    python3 "$here/chiptune.py" "$song" "$tmp/$song.wav"
    lame --quiet -q 2 -V 6 --tt "$title" --ta Brakmoor "$tmp/$song.wav" "$tmp/$song.mp3"
    mv "$tmp/$song.mp3" "$out/$song.mp3"
    echo "$out/$song.mp3: $(wc -c <"$out/$song.mp3") bytes"
done

{
    echo "#EXTM3U"
    for song in $games; do
        seconds=$(python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(round(w.getnframes() / w.getframerate()))' "$tmp/$song.wav")
        title=$(awk -F '\t' -v s="$song" '$1 == s { print $3 }' "$tmp/songs")
        echo "#EXTINF:$seconds,$title"
        echo "$song.mp3"
    done
} >"$tmp/game.m3u"
mv "$tmp/game.m3u" "$out/game.m3u"
echo "$out/game.m3u"
