#!/bin/sh
# Checks the game's recordings in assets (or in the directory given as the first argument):
# - every voice WAV exists, is uncompressed 16-bit mono PCM at a rate divisible by 1000, lasts
#   exactly its length in ms (the game times the lines by these lengths) and is not silent;
#   the radio call sound/calls/1.wav lasts 1 to 15 s;
# - every MP3 exists, is 100 kB to 2 MB, is MPEG-1 Layer III at 44.1 kHz from end to end,
#   lasts 1 to 2 minutes (counted from its frames, and decoded with soxi when sox reads MP3),
#   and m.mp3 carries lame's info tag with its encoder delay and padding, so that the title
#   loop decodes to exactly the rendered samples;
# - music/game.m3u starts with #EXTM3U and lists game1..3.mp3 in order, as relative paths of
#   files that exist, with #EXTINF lengths that match them.
# Prints one line per file; exits non-zero if anything is wrong. Needs python3; soxi (package
# sox, with libsox-fmt-mp3) only for the second opinion on MP3 lengths.
set -u

here=$(cd "$(dirname "$0")" && pwd)
assets=${1:-"$here/../../assets"}
assets=$(cd "$assets" && pwd) || exit 2

if ! command -v python3 >/dev/null 2>&1; then
    echo "check-recordings: 'python3' not found; install the Debian package python3" >&2
    exit 2
fi

exec python3 - "$assets" <<'EOF'
import array
import math
import os
import shutil
import subprocess
import sys
import wave

assets = sys.argv[1]

# path under assets, length in ms
VOICES = """
sound/conversation/1-1.wav 3562
sound/conversation/1-2.wav 2365
sound/conversation/1-3.wav 1756
sound/conversation/1-4.wav 2664
sound/conversation/2-1.wav 2864
sound/conversation/2-2.wav 1527
sound/conversation/2-3.wav 1411
sound/conversation/2-4.wav 1317
sound/conversation/2-5.wav 1118
sound/conversation/3-1.wav 1726
sound/conversation/3-2.wav 1996
sound/conversation/3-3.wav 1607
sound/conversation/3-4.wav 1666
sound/conversation/3-5.wav 1936
sound/conversation/4-1.wav 1547
sound/conversation/4-2.wav 2145
sound/conversation/4-3.wav 2145
sound/conversation/4-4.wav 1487
sound/conversation/4-5.wav 1148
sound/conversation/4-6.wav 1367
sound/conversation/5-1.wav 1477
sound/conversation/5-2.wav 2165
sound/conversation/5-3.wav 3512
sound/conversation/5-4.wav 2145
sound/conversation/5-5.wav 1467
sound/argh1.wav 1748
sound/argh2.wav 989
sound/argh3.wav 1407
sound/everseenlevel2.wav 7194
sound/gotthem.wav 1457
sound/shootthem.wav 1637
sound/die.wav 2215
sound/saveus.wav 2265
sound/youarealldeadmeat.wav 1930
sound/doyoulikethelensflare.wav 2944
sound/ihaveawifeandchildren.wav 2714
sound/calls/1.wav free
"""
SONGS = ["music/m.mp3", "music/game1.mp3", "music/game2.mp3", "music/game3.mp3"]
PLAYLIST = "music/game.m3u"
PLAYLIST_SONGS = ["game1.mp3", "game2.mp3", "game3.mp3"]

failed = False


def report(name, problem, detail):
    global failed
    if problem:
        failed = True
        print("FAIL %s: %s" % (name, problem))
    else:
        print("ok   %s: %s" % (name, detail))


def check_wav(name, ms):
    path = os.path.join(assets, name)
    if not os.path.isfile(path):
        return "missing", None
    try:
        # The wave module reads only uncompressed PCM: float, A-law or extensible WAVs fail here.
        with wave.open(path, "rb") as w:
            channels, width, rate, count = (w.getnchannels(), w.getsampwidth(),
                                            w.getframerate(), w.getnframes())
            data = w.readframes(count)
    except (wave.Error, EOFError) as e:
        return "not a PCM WAV (%s)" % e, None
    if channels != 1 or width != 2:
        return "%d channel(s) of %d bit, expected 16-bit mono" % (channels, 8 * width), None
    if rate % 1000:
        return "%d Hz is not a whole number of frames per ms" % rate, None
    if len(data) != 2 * count:
        return "data holds %d frames, the header says %d" % (len(data) // 2, count), None
    got_ms = count * 1000 / rate
    if ms is None:
        if not 1000 <= got_ms <= 15000:
            return "%.1f ms, expected 1 to 15 s" % got_ms, None
    elif count != rate * ms // 1000:
        return "%d frames at %d Hz = %.3f ms, expected %d ms" % (count, rate, got_ms, ms), None
    samples = array.array("h", data)
    if sys.byteorder == "big":
        samples.byteswap()
    peak = max(map(abs, samples)) if samples else 0
    if peak < 3277:  # -20 dBFS
        return "nearly silent (peak %d)" % peak, None
    return None, "%d ms, %d Hz, peak %.1f dBFS" % (round(got_ms), rate, 20 * math.log10(peak / 32768))


BITRATES = [None, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, None]


def mp3_frames(data):
    """Walks the MPEG-1 Layer III frames of an MP3 at 44.1 kHz. Returns (audio frames, lame
    delay, lame padding) or raises ValueError. delay and padding are None without a lame tag."""
    pos = 0
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = size << 7 | (b & 0x7F)
        pos = 10 + size + (10 if data[5] & 0x10 else 0)
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    frames, delay, padding, first = 0, None, None, True
    if pos + 4 > end:
        raise ValueError("no MPEG frames")
    while pos + 4 <= end:
        h = int.from_bytes(data[pos:pos + 4], "big")
        if h >> 21 != 0x7FF:
            raise ValueError("no frame sync at byte %d" % pos)
        if (h >> 19) & 3 != 3 or (h >> 17) & 3 != 1:
            raise ValueError("frame at byte %d is not MPEG-1 Layer III" % pos)
        bitrate = BITRATES[(h >> 12) & 15]
        if bitrate is None or (h >> 10) & 3 != 0:
            raise ValueError("frame at byte %d: bad bit rate or not 44.1 kHz" % pos)
        size = 144000 * bitrate // 44100 + ((h >> 9) & 1)
        if pos + size > end:
            raise ValueError("last frame cut short at byte %d" % pos)
        frame = data[pos:pos + size]
        if first and (b"Xing" in frame[:64] or b"Info" in frame[:64]):
            lame = frame.find(b"LAME")
            if lame >= 0 and lame + 24 <= len(frame):
                v = int.from_bytes(frame[lame + 21:lame + 24], "big")
                delay, padding = v >> 12, v & 0xFFF
        else:
            frames += 1
        first = False
        pos += size
    return frames, delay, padding


def sox_reads_mp3():
    if not shutil.which("soxi") or not shutil.which("sox"):
        return False
    out = subprocess.run(["sox", "-h"], capture_output=True, text=True).stdout
    return any(line.startswith("AUDIO FILE FORMATS") and " mp3" in line for line in out.splitlines())


def check_mp3(name, use_soxi):
    path = os.path.join(assets, name)
    if not os.path.isfile(path):
        return "missing", None, None
    size = os.path.getsize(path)
    if not 100000 <= size <= 2000000:
        return "%d bytes, expected 100 kB to 2 MB" % size, None, None
    with open(path, "rb") as f:
        data = f.read()
    try:
        frames, delay, padding = mp3_frames(data)
    except ValueError as e:
        return str(e), None, None
    samples = frames * 1152 - (delay or 0) - (padding or 0)
    seconds = samples / 44100
    if not 60 <= seconds <= 120:
        return "%.1f s, expected 1 to 2 minutes" % seconds, None, None
    if name.endswith("/m.mp3") and delay is None:
        return "no lame info tag with encoder delay and padding: the loop would not be clean", \
            None, None
    detail = "%d bytes, %.2f s" % (size, seconds)
    if use_soxi:
        out = subprocess.run(["soxi", "-D", path], capture_output=True, text=True)
        try:
            decoded = float(out.stdout)
        except ValueError:
            return "soxi cannot read it: %s" % out.stderr.strip(), None, None
        # soxi counts lame's delay and padding too
        if abs(decoded - frames * 1152 / 44100) > 0.1:
            return "soxi decodes %.2f s, the frames hold %.2f s" % (decoded, seconds), None, None
        detail += ", soxi %.2f s" % decoded
    return None, detail, seconds


def check_playlist(lengths):
    path = os.path.join(assets, PLAYLIST)
    if not os.path.isfile(path):
        return "missing", None
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.strip()]
    if not lines or lines[0] != "#EXTM3U":
        return "the first line is not #EXTM3U", None
    entries, info = [], None
    for line in lines[1:]:
        if line.startswith("#EXTINF:"):
            try:
                info = float(line[8:].split(",", 1)[0])
            except ValueError:
                return "bad line %r" % line, None
        elif not line.startswith("#"):
            if os.path.isabs(line) or "://" in line:
                return "%s is not a relative path" % line, None
            target = os.path.normpath(os.path.join(os.path.dirname(path), line))
            if not os.path.isfile(target):
                return "%s does not exist" % line, None
            song = os.path.relpath(target, assets)
            if info is not None and song in lengths and abs(info - lengths[song]) > 1.0:
                return "#EXTINF says %g s for %s, it lasts %.1f s" % (info, line, lengths[song]), None
            entries.append(line)
            info = None
    if entries != PLAYLIST_SONGS:
        return "lists %s, expected %s" % (" ".join(entries) or "nothing", " ".join(PLAYLIST_SONGS)), None
    return None, "%d songs" % len(entries)


for line in VOICES.split("\n"):
    if line.strip():
        name, ms = line.split()
        problem, detail = check_wav(name, None if ms == "free" else int(ms))
        report(name, problem, detail)

use_soxi = sox_reads_mp3()
lengths = {}
for name in SONGS:
    problem, detail, seconds = check_mp3(name, use_soxi)
    report(name, problem, detail)
    if seconds:
        lengths[name] = seconds
if not use_soxi:
    print("note: sox cannot read MP3 here (package libsox-fmt-mp3); MP3s checked by their frames only")

problem, detail = check_playlist(lengths)
report(PLAYLIST, problem, detail)
sys.exit(1 if failed else 0)
EOF
